#pragma once

#include <string>
#include <string_view>

namespace velmo::PlatformTerms {

// Rewrites the macOS-only words of a system text for this platform
// ("macOS Keychain" -> "system keyring", "Finder" -> "file manager", ...).
std::string localize(std::string_view text);

// The distribution's PRETTY_NAME from /etc/os-release ("Linux" when absent).
std::string operatingSystemName();

inline constexpr std::string_view keyringName = "system keyring";

} // namespace velmo::PlatformTerms
