#pragma once

#include "store/ObserverList.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// The keys the application keeps in its preferences.
namespace PreferenceKeys {
inline constexpr std::string_view onboardingCompleted = "tp.onboarding.completed"; // Bool
inline constexpr std::string_view globalShortcut = "tp.globalShortcut";            // String
inline constexpr std::string_view appearance = "tp.appearance";                    // String
inline constexpr std::string_view dismissedHints = "velmo.hints.dismissed";        // String, comma-separated ids
} // namespace PreferenceKeys

// The user's preferences: small values by key, read at once, written as they
// change. Observers hear the key of every change made through this object.
// A value of another type than asked for reads as absent. Main executor only.
class Preferences {
public:
    using ObserverID = ObserverList<std::string>::ID;

    virtual ~Preferences() = default;

    virtual std::optional<bool> boolValue(std::string_view key) const = 0;
    virtual std::optional<std::string> stringValue(std::string_view key) const = 0;

    // Each throws UserFacingError when the value cannot be kept; the stored
    // value is then unchanged and nobody is told.
    virtual void setBool(std::string_view key, bool value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual void remove(std::string_view key) = 0;

    virtual ObserverID addObserver(std::function<void(const std::string& key)> observer) = 0;
    virtual void removeObserver(ObserverID id) = 0;
};

} // namespace velmo
