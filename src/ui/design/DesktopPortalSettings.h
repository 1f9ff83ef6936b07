#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QVariant>
#include <optional>

namespace velmo {

// The desktop's own appearance and animation settings, read from the
// freedesktop settings portal on the session bus. Every call is
// asynchronous, so a desktop without a portal costs the start nothing; until
// an answer arrives (or when none comes) the values are empty.
class DesktopPortalSettings : public QObject {
    Q_OBJECT

public:
    // What the portal's "color-scheme" says: 1 prefers dark, 2 prefers light.
    enum class ColorScheme { noPreference, preferDark, preferLight };

    explicit DesktopPortalSettings(QObject* parent = nullptr);

    // Asks the portal once and follows its change signal from then on.
    void start();

    ColorScheme colorScheme() const { return colorScheme_; }
    // False when the desktop turned animations off (GNOME's
    // enable-animations, KDE's AnimationDurationFactor of 0); empty when it
    // does not say.
    std::optional<bool> animationsEnabled() const { return animationsEnabled_; }

    // The portal's values, as delivered; public for the tests.
    void apply(const QString& group, const QString& key, const QVariant& value);

signals:
    void colorSchemeChanged();
    void animationsEnabledChanged();

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& group, const QString& key);

    ColorScheme colorScheme_ = ColorScheme::noPreference;
    std::optional<bool> animationsEnabled_;
};

} // namespace velmo
