#include "app/XdgOpener.h"

#include "app/FileManagerService.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace velmo {

bool XdgOpener::open(const std::string& target) {
    return QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{QString::fromStdString(target)});
}

bool XdgOpener::openURL(const std::string& url) {
    const bool supported = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 || url.rfind("mailto:", 0) == 0;
    return supported && open(url);
}

bool XdgOpener::openFolder(const std::filesystem::path& folder) { return open(folder.string()); }

bool XdgOpener::revealInFileManager(const std::filesystem::path& item) {
    // A folder written with a trailing slash is still the item, not its parent.
    const std::filesystem::path shown = item.has_filename() ? item : item.parent_path();
    const std::string folder = shown.parent_path().string();
    return FileManagerService::showItem(shown, [folder] { open(folder); }) || open(folder);
}

} // namespace velmo
