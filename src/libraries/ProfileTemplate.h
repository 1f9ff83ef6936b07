#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmo {

// A built-in work mode described by the kinds of MCP server it needs.
struct ProfileTemplate {
    struct Need {
        std::string label;
        std::vector<std::string> keywords;  // lower case
        std::optional<std::string> gapHint; // shown when no server covers the need

        bool operator==(const Need&) const = default;
    };

    std::string id;
    std::string name;
    std::string symbol;
    std::string summary;
    std::vector<Need> needs;

    bool operator==(const ProfileTemplate&) const = default;

    // Dev, Research, Design and Writing, in the order the screen shows them.
    static const std::vector<ProfileTemplate>& all();
};

} // namespace velmo
