/*
 * Sends one asynchronous D-Bus call and passes its outcome to a callback once the event loop
 * delivers the reply.
 */
#include "app/FileManagerService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QUrl>

namespace {

// Long enough for the bus to start a file manager.
constexpr int answerTimeoutMilliseconds = 5000;

} // namespace

namespace velmo {

bool FileManagerService::showItem(const std::filesystem::path& item, std::function<void(bool taken)> answered) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    const QString name = QString::fromLatin1(serviceName);
    QDBusMessage call = QDBusMessage::createMethodCall(name, QString::fromLatin1(objectPath), name,
                                                       QStringLiteral("ShowItems"));
    const QString uri = QUrl::fromLocalFile(QString::fromStdString(item.string())).toString(QUrl::FullyEncoded);
    call << QStringList{uri} << QString();
    // The watcher has no parent and frees itself in its own handler, through deleteLater because
    // its signal is still being emitted there. A timeout also finishes the call, as an error.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, answerTimeoutMilliseconds));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [answered = std::move(answered)](QDBusPendingCallWatcher* finished) {
                         if (answered) answered(!finished->isError());
                         finished->deleteLater();
                     });
    return true;
}

} // namespace velmo
