#include "app/ServersFolderWatcher.h"

#include <chrono>

namespace velmo {
namespace {

// Long enough to take in a burst of writes, short enough that the list
// follows the folder well within a second.
constexpr auto coalescingDelay = std::chrono::milliseconds(250);

} // namespace

ServersFolderWatcher::ServersFolderWatcher(std::filesystem::path workspaceRoot, std::function<void()> changed,
                                           QObject* parent)
    : QObject(parent), workspaceRoot_(std::move(workspaceRoot)), changed_(std::move(changed)) {
    coalescing_.setSingleShot(true);
    coalescing_.setInterval(coalescingDelay);
    connect(&coalescing_, &QTimer::timeout, this, [this] {
        watch();
        changed_();
    });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &ServersFolderWatcher::noteChange);
    watch();
}

// A folder that was removed and made again is a new one to watch.
void ServersFolderWatcher::watch() {
    for (const auto& folder : {workspaceRoot_, workspaceRoot_ / "servers"}) {
        const QString path = QString::fromStdString(folder.string());
        if (!watcher_.directories().contains(path)) watcher_.addPath(path);
    }
}

void ServersFolderWatcher::noteChange() {
    // Not restarted by later changes: a steady stream of them still gives
    // a refresh every so often.
    if (!coalescing_.isActive()) coalescing_.start();
}

} // namespace velmo
