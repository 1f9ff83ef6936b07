/*
 * Ties the appearance and the hint store to the stored preferences in both directions: their
 * callbacks write choices to the preferences, and one observer carries stored changes back to
 * them. The constructor wires both and applies the stored appearance; the destructor unhooks them,
 * because the callbacks capture this object.
 */
#include "app/DesignPreferences.h"

#include "platform/UserFacingError.h"
#include "ui/design/Appearance.h"
#include "ui/design/HintStore.h"

#include <QtDebug>

namespace velmo {

DesignPreferences::DesignPreferences(Preferences& preferences, Appearance& appearance, HintStore& hints)
    : preferences_(preferences), appearance_(appearance), hints_(hints) {
    hints_.attach(
        [this] {
            return QString::fromStdString(preferences_.stringValue(PreferenceKeys::dismissedHints).value_or(""));
        },
        [this](const QString& text) {
            try {
                preferences_.setString(PreferenceKeys::dismissedHints, text.toStdString());
            } catch (const UserFacingError& error) {
                // A failed save is logged and goes no further, so it does not throw into the code
                // that dismissed the hint.
                qWarning("Velmo: the dismissed hints could not be saved: %s", error.what());
            }
        });
    appearance_.attach([this](const QString& setting) {
        try {
            preferences_.setString(PreferenceKeys::appearance, setting.toStdString());
        } catch (const UserFacingError& error) {
            qWarning("Velmo: the appearance could not be saved: %s", error.what());
        }
    });
    observer_ = preferences_.addObserver([this](const std::string& key) {
        if (key == PreferenceKeys::appearance) applyAppearance();
        if (key == PreferenceKeys::dismissedHints) hints_.storedTextChanged();
    });
    // Applies the value already stored, without waiting for a change.
    applyAppearance();
}

DesignPreferences::~DesignPreferences() {
    preferences_.removeObserver(observer_);
    // Empty callbacks replace those that capture this object.
    hints_.attach({}, {});
    appearance_.attach({});
}

void DesignPreferences::applyAppearance() {
    appearance_.setSetting(QString::fromStdString(preferences_.stringValue(PreferenceKeys::appearance).value_or("dark")));
}

} // namespace velmo
