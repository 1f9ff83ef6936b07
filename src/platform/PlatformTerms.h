#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace velmo::PlatformTerms {

// Rewrites the macOS-only words of a system text for this platform
// ("macOS Keychain" -> "system keyring", "Finder" -> "file manager", ...).
std::string localize(std::string_view text);

// A system sentence with holes ("{}") for values from the user's data: the
// sentence is rewritten once, the values go in as they are, so a server
// named "Finder" or a prompt named "macOS 15 checklist" keeps its name.
std::string sentence(std::string_view pattern, std::initializer_list<std::string_view> values);

// The distribution's PRETTY_NAME from /etc/os-release ("Linux" when absent).
std::string operatingSystemName();

inline constexpr std::string_view keyringName = "system keyring";

} // namespace velmo::PlatformTerms
