/*
 * Keeps a watch on the workspace root and its servers folder, or on the root's parent while the
 * root is missing, and works that set out again at construction and before each callback.
 */
#include "app/ServersFolderWatcher.h"

namespace velmo {
namespace {

QString pathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

} // namespace

ServersFolderWatcher::ServersFolderWatcher(std::filesystem::path workspaceRoot, std::function<void()> changed,
                                           QObject* parent)
    : QObject(parent), workspaceRoot_(std::move(workspaceRoot)), changed_(std::move(changed)) {
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        // Watches are renewed first, so a folder that has just appeared is already followed when
        // the callback runs and later changes inside it are reported.
        watch();
        changed_();
    });
    watch();
}

void ServersFolderWatcher::watch() {
    const QStringList watched = watcher_.directories();
    std::error_code error;
    const bool rootExists = std::filesystem::is_directory(workspaceRoot_, error);
    const QString parent = pathText(workspaceRoot_.parent_path());
    if (rootExists && watched.contains(parent)) watcher_.removePath(parent);
    if (!rootExists && !watched.contains(parent)) watcher_.addPath(parent);
    for (const auto& folder : {workspaceRoot_, workspaceRoot_ / "servers"}) {
        // A folder gone is dropped by the watcher itself.
        const QString path = pathText(folder);
        // Asking with an error code makes a missing folder count as no directory instead of
        // throwing.
        if (!watched.contains(path) && std::filesystem::is_directory(folder, error)) watcher_.addPath(path);
    }
}

} // namespace velmo
