#include "app/XdgOpener.h"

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

bool XdgOpener::revealInFileManager(const std::filesystem::path& item) { return open(item.parent_path().string()); }

} // namespace velmo
