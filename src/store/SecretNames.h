#pragma once

#include <string>
#include <string_view>

namespace velmo::SecretNames {

// A name as the user typed it for a secret or a variable: trimmed of white
// space and line breaks at both ends, then upper-cased.
std::string normalized(std::string_view typed);

// A name a shell, a .env file and every client take as a variable: an
// ASCII capital or "_" first, then capitals, digits or "_". The store checks
// the normalised name before it stores it anywhere, so that no file or
// keyring item ever gets a name the launcher could not export.
bool isValidVariableName(std::string_view name);

// "<name> is not a valid environment variable name."
std::string invalidVariableNameMessage(const std::string& name);

} // namespace velmo::SecretNames
