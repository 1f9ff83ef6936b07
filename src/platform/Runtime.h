#pragma once

#include <optional>
#include <string_view>

namespace velmo {

// The runtime family a bare tool name belongs to, so that a missing tool is
// reported as a missing runtime ("Node.js is not installed ...").
struct Runtime {
    enum class Kind { node, python };

    Kind kind;

    // Exact, case-sensitive match of the whole command name.
    static std::optional<Runtime> owning(std::string_view command);

    std::string_view displayName() const;
    bool operator==(const Runtime&) const = default;
};

} // namespace velmo
