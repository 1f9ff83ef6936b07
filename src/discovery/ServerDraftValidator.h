#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

struct ServerDraftValidation {
    std::vector<std::string> errors;    // block saving
    std::vector<std::string> warnings;  // shown, do not block

    bool operator==(const ServerDraftValidation&) const = default;
};

// Checks a server draft as the user types: its name and the one field that
// holds a command line or a remote URL.
namespace ServerDraftValidator {

// `home` expands a leading "~" of the command; `searchPath` is the
// application's own PATH (none when unset).
ServerDraftValidation validate(std::string_view name, std::string_view command,
                               const std::vector<std::string>& existingNames,
                               const std::filesystem::path& home, const std::optional<std::string>& searchPath);

} // namespace ServerDraftValidator
} // namespace velmo
