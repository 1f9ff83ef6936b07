#pragma once

// Typed reads of members of parsed client files and package manifests, for
// which a member of another type counts as absent. Private to this folder.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::JSONMembers {

inline std::optional<std::string> text(const nlohmann::json& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// A list whose elements are all texts.
inline std::optional<std::vector<std::string>> textList(const nlohmann::json& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array()) return std::nullopt;
    std::vector<std::string> texts;
    for (const auto& element : *found) {
        if (!element.is_string()) return std::nullopt;
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

} // namespace velmo::JSONMembers
