#pragma once

#include "store/GlobalShortcutOption.h"

#include <string>

namespace velmo {

// Status sentences of a shortcut registration.
namespace GlobalShortcutStatus {
inline constexpr std::string_view active = "Active globally";
inline constexpr std::string_view disabled = "Disabled";
inline constexpr std::string_view alreadyUsed = "Shortcut is already used by another app";
inline constexpr std::string_view failed = "Shortcut could not be registered";
} // namespace GlobalShortcutStatus

// The desktop-wide shortcut that brings the window forward. When it is
// pressed the implementation posts StoreCommand::openVelmoGlobally on the
// command bus.
class GlobalShortcuts {
public:
    virtual ~GlobalShortcuts() = default;

    // Drops the shortcut registered before, if any, then registers this one
    // (nothing for an option without a key) and returns the status sentence
    // of GlobalShortcutStatus.
    virtual std::string registerShortcut(const GlobalShortcutOption& option) = 0;
};

} // namespace velmo
