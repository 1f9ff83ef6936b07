/*
 * Serves a second start over the local socket: each connection is first checked for its user, then
 * its bytes are matched against the request as they arrive, and a full match runs the callback
 * before the answer goes out. It all runs from Qt signals and timers, so nothing is served without
 * an event loop. Dropped or answered, a connection is freed through deleteLater.
 */
#include "app/InstanceServer.h"

#include "app/InstanceLock.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace velmo {
namespace {

constexpr int silenceLimit = 5000;

bool peerIsThisUser(const QLocalSocket& connection) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    return ::getsockopt(static_cast<int>(connection.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials,
                        &size) == 0 &&
           credentials.uid == ::geteuid();
}

// deleteLater rather than delete, because this can run inside a signal of the very connection it
// ends.
void drop(QLocalSocket* connection) {
    connection->abort();
    connection->deleteLater();
}

} // namespace

InstanceServer::InstanceServer(const std::filesystem::path& socket, std::function<void()> comeForward,
                               QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), comeForward_(std::move(comeForward)) {
    const QString name = QString::fromStdString(socket.string());
    // Only the lock's holder gets here, so a socket file there is a dead
    // instance's.
    QLocalServer::removeServer(name);
    // Has to be set before listen(), which creates the socket with these rights.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceServer::accept);
    if (!server_->listen(name))
        qWarning("Velmo: a second start cannot reach this one: %s", qPrintable(server_->errorString()));
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::isListening() const { return server_->isListening(); }

void InstanceServer::accept() {
    while (QLocalSocket* connection = server_->nextPendingConnection()) {
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        if (!peerIsThisUser(*connection)) {
            drop(connection);
            continue;
        }
        connect(connection, &QLocalSocket::readyRead, this, [this, connection] { read(connection); });
        // The connection is the timer's context, so the timer dies with it. A peer that sent only
        // part of the request is cut off here too.
        QTimer::singleShot(silenceLimit, connection, [connection] { drop(connection); });
        // Bytes that came before readyRead was connected may raise no further signal.
        read(connection);
    }
}

// Reads no more than the request's length; what has arrived is compared
// as it comes, so a stranger's bytes end the connection at the first one
// that differs.
void InstanceServer::read(QLocalSocket* connection) {
    const QByteArray expected(InstanceLock::request.data(), static_cast<qsizetype>(InstanceLock::request.size()));
    const qint64 available = connection->bytesAvailable();
    if (available < expected.size()) {
        // peek leaves the bytes buffered, so the next call compares the whole prefix again: "velmo
        // op", 8 of 26 bytes, waits for more, while "velmo x" is dropped. No bytes yet count as a
        // matching prefix.
        if (!expected.startsWith(connection->peek(available))) drop(connection);
        return;
    }
    if (connection->read(expected.size()) != expected) {
        drop(connection);
        return;
    }
    // Bytes sent after the request must not run the callback a second time.
    disconnect(connection, &QLocalSocket::readyRead, this, nullptr);
    comeForward_();
    connection->write(InstanceLock::answer.data(), static_cast<qint64>(InstanceLock::answer.size()));
    connection->disconnectFromServer();
}

} // namespace velmo
