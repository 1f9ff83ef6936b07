#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// One entry of a repository's file list as the GitHub API returns it.
struct GitHubSkillTreeEntry {
    std::string path;                 // from the repository root, "/"-separated
    std::string type;                 // "blob" for a file; other types are passed over
    std::optional<std::int64_t> size; // bytes; folders carry none

    bool operator==(const GitHubSkillTreeEntry&) const = default;

    nlohmann::json toJSON() const;
    // Throws when "path" or "type" is missing or not text, or "size" is not an integer.
    static GitHubSkillTreeEntry fromJSON(const nlohmann::json& value);
};

// The answer of the recursive tree request.
struct GitHubTreeResponse {
    std::vector<GitHubSkillTreeEntry> tree;
    bool truncated = false;  // GitHub left entries out

    bool operator==(const GitHubTreeResponse&) const = default;

    nlohmann::json toJSON() const;
    // Throws unless "tree" is a list of readable entries and "truncated" a boolean.
    static GitHubTreeResponse fromJSON(const nlohmann::json& value);
};

} // namespace velmo
