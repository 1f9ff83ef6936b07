/*
 * Mirrors a few desktop settings over D-Bus. start() subscribes to changes and sends one read per
 * key; the answers and the later change signals both arrive in apply(), which unwraps the value,
 * stores it and signals only when it differs from the stored one. Answers are delivered through
 * the event loop, so the values can still be empty after start() returns.
 */
#include "ui/design/DesktopPortalSettings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace velmo {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kdeGroup = QStringLiteral("org.kde.kdeglobals.KDE");

// Read answers a variant inside a variant; the change signal one level less.
QVariant unwrapped(QVariant value) {
    // Loops rather than unwrapping once, so that apply() takes a value at any depth: doubly
    // wrapped, singly wrapped or plain.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

DesktopPortalSettings::DesktopPortalSettings(QObject* parent) : QObject(parent) {}

void DesktopPortalSettings::start() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // Subscribed before the reads are sent, so that a change made after a read was answered is not
    // missed.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(appearanceGroup, QStringLiteral("color-scheme"));
    read(gnomeInterfaceGroup, QStringLiteral("enable-animations"));
    read(kdeGroup, QStringLiteral("AnimationDurationFactor"));
}

void DesktopPortalSettings::read(const QString& group, const QString& key) {
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    call << group << key;
    // Never start a portal just to ask it: a desktop without one answers at once.
    call.setAutoStartService(false);
    // As a child of this object the watcher goes with it if the answer never comes; otherwise the
    // handler deletes it.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        QDBusPendingReply<QDBusVariant> reply = *watcher;
        // An error, such as no portal running or an unknown key, leaves the stored value as it
        // was.
        if (!reply.isError()) apply(group, key, reply.value().variant());
        watcher->deleteLater();
    });
}

void DesktopPortalSettings::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    apply(group, key, value.variant());
}

void DesktopPortalSettings::apply(const QString& group, const QString& key, const QVariant& rawValue) {
    const QVariant value = unwrapped(rawValue);
    if (group == appearanceGroup && key == QLatin1String("color-scheme")) {
        // A value that is not a number converts to 0 and so counts as no preference, as does any
        // number other than 1 and 2.
        const uint scheme = value.toUInt();
        const ColorScheme next = scheme == 1   ? ColorScheme::preferDark
                                 : scheme == 2 ? ColorScheme::preferLight
                                               : ColorScheme::noPreference;
        if (next == colorScheme_) return;
        colorScheme_ = next;
        emit colorSchemeChanged();
        return;
    }
    std::optional<bool> enabled;
    if (group == gnomeInterfaceGroup && key == QLatin1String("enable-animations")) enabled = value.toBool();
    // The factor scales durations, so 0.5 still counts as enabled and only 0 or less as disabled.
    if (group == kdeGroup && key == QLatin1String("AnimationDurationFactor")) enabled = value.toDouble() > 0.0;
    // An empty stored value equals neither true nor false, so the first answer always signals.
    // Both desktops' keys write the same field, and the latest one to arrive wins.
    if (!enabled || enabled == animationsEnabled_) return;
    animationsEnabled_ = enabled;
    emit animationsEnabledChanged();
}

} // namespace velmo
