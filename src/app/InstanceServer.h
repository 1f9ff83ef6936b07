#pragma once

#include <QObject>
#include <filesystem>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace velmo {

// The running instance's side of InstanceLock: listens on the socket beside
// the lock it holds (taking over a socket a crashed instance left there),
// open to this user only, and calls `comeForward` for each connection that
// sends InstanceLock::request, answering InstanceLock::answer. Anything
// else, a peer of another user, or a connection that says nothing for a
// few seconds is dropped unanswered.
class InstanceServer : public QObject {
    Q_OBJECT

public:
    InstanceServer(const std::filesystem::path& socket, std::function<void()> comeForward, QObject* parent = nullptr);
    ~InstanceServer() override;

    bool isListening() const;

private:
    void accept();
    void read(QLocalSocket* connection);

    QLocalServer* server_;
    std::function<void()> comeForward_;
};

} // namespace velmo
