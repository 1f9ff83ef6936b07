#pragma once

#include <QFileSystemWatcher>
#include <QObject>

#include <filesystem>
#include <functional>

namespace velmo {

// Tells the store of every change of the workspace folder and its servers/,
// whichever process made it; the store coalesces them and reads in the
// background. Until the workspace folder exists its parent is watched, so
// that the folders are followed from the moment they are made, and again
// after one was removed and made anew.
class ServersFolderWatcher : public QObject {
    Q_OBJECT

public:
    // `changed` runs on this thread's event loop.
    ServersFolderWatcher(std::filesystem::path workspaceRoot, std::function<void()> changed,
                         QObject* parent = nullptr);

private:
    void watch();

    const std::filesystem::path workspaceRoot_;
    std::function<void()> changed_;
    QFileSystemWatcher watcher_;
};

} // namespace velmo
