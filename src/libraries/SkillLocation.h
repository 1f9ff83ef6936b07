#pragma once

#include <filesystem>
#include <string>

namespace velmo {

// A client's skill folder that skills are discovered and imported from.
struct SkillLocation {
    std::string clientName;           // shown to the user
    std::filesystem::path rootURL;

    bool operator==(const SkillLocation&) const = default;
};

// A client's skill folder that library skills are copied into. The same
// shape as SkillLocation, kept apart so the two lists cannot be swapped.
struct SkillDeploymentTarget {
    std::string clientName;
    std::filesystem::path rootURL;

    bool operator==(const SkillDeploymentTarget&) const = default;
};

} // namespace velmo

template <>
struct std::hash<velmo::SkillLocation> {
    std::size_t operator()(const velmo::SkillLocation& location) const noexcept;
};

template <>
struct std::hash<velmo::SkillDeploymentTarget> {
    std::size_t operator()(const velmo::SkillDeploymentTarget& target) const noexcept;
};
