#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace velmo {

// Tells the store when the workspace's servers/ changes, whichever process
// changed it: a burst of changes (an import writing many files, another
// process adding and removing servers) gives one refresh a moment after its
// first change, and one more for what came meanwhile. The workspace folder
// is watched too, so a servers/ made or replaced later is followed.
class ServersFolderWatcher : public QObject {
    Q_OBJECT

public:
    // `changed` runs on this thread's event loop.
    ServersFolderWatcher(std::filesystem::path workspaceRoot, std::function<void()> changed,
                         QObject* parent = nullptr);

private:
    void watch();
    void noteChange();

    const std::filesystem::path workspaceRoot_;
    std::function<void()> changed_;
    QFileSystemWatcher watcher_;
    QTimer coalescing_;
};

} // namespace velmo
