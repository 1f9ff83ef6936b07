#include "app/XdgOpener.h"

#include "app/FileManagerService.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <utility>

namespace velmo {
namespace {

// xdg-open returns once it has handed the target over; one still running
// after this long is the program itself (a fallback that waits on it), which
// has taken the target.
constexpr int handOverMilliseconds = 5000;

} // namespace

void XdgOpener::open(const std::string& target, Opened opened) {
    auto* process = new QProcess;
    // Told once: by the exit, the failure to start or the hand-over time.
    auto tell = std::make_shared<Opened>(std::move(opened));
    const auto answer = [tell](bool accepted) {
        if (!*tell) return;
        const Opened once = std::exchange(*tell, {});
        once(accepted);
    };
    QObject::connect(process, &QProcess::finished, process, [process, answer](int code, QProcess::ExitStatus status) {
        answer(status == QProcess::NormalExit && code == 0);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, answer](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        answer(false);
        process->deleteLater();
    });
    QTimer::singleShot(handOverMilliseconds, process, [answer] { answer(true); });
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(QStringLiteral("xdg-open"), QStringList{QString::fromStdString(target)});
}

void XdgOpener::openURL(const std::string& url, Opened opened) {
    const bool supported = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 || url.rfind("mailto:", 0) == 0;
    if (!supported) {
        if (opened) opened(false);
        return;
    }
    open(url, std::move(opened));
}

void XdgOpener::openFolder(const std::filesystem::path& folder, Opened opened) {
    open(folder.string(), std::move(opened));
}

void XdgOpener::revealInFileManager(const std::filesystem::path& item, Opened opened) {
    // A folder written with a trailing slash is still the item, not its parent.
    const std::filesystem::path shown = item.has_filename() ? item : item.parent_path();
    auto answer = std::make_shared<Opened>(std::move(opened));
    const auto openFolderInstead = [folder = shown.parent_path().string(), answer] { open(folder, std::move(*answer)); };
    const bool asked = FileManagerService::showItem(shown, [answer, openFolderInstead](bool taken) {
        if (!taken) return openFolderInstead();
        if (*answer) (*answer)(true);
    });
    if (!asked) openFolderInstead();
}

} // namespace velmo
