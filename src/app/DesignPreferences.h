#pragma once

#include "store/Preferences.h"

namespace velmo {

class Appearance;
class HintStore;

// Keeps the design system on the user's preferences: the appearance follows
// "tp.appearance" ("dark" when absent), and the hint banners read and write
// "velmo.hints.dismissed", both live as the settings page changes them;
// the appearance chosen in the interface is stored there.
class DesignPreferences {
public:
    DesignPreferences(Preferences& preferences, Appearance& appearance, HintStore& hints);
    ~DesignPreferences();
    DesignPreferences(const DesignPreferences&) = delete;
    DesignPreferences& operator=(const DesignPreferences&) = delete;

private:
    void applyAppearance();

    Preferences& preferences_;
    Appearance& appearance_;
    HintStore& hints_;
    Preferences::ObserverID observer_;
};

} // namespace velmo
