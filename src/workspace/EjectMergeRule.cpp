/*
 * Tells the user's entries from generated ones, first by name and then by marks in the entry's
 * text.
 */
#include "workspace/EjectMergeRule.h"

#include <nlohmann/json.hpp>

#include <array>

namespace velmo::EjectMerge {

using JSON = nlohmann::json;

bool isAddedByUser(std::string_view name, const JSON& entry, const std::set<std::string>& managedNames) {
    if (managedNames.contains(std::string(name))) {
        return false;
    }
    if (!entry.is_object() && !entry.is_array()) {
        return true;
    }
    std::string text;
    try {
        // Dumping the whole entry finds a mark at any depth; strict mode throws on invalid UTF-8,
        // and such an entry counts as the user's.
        text = entry.dump(-1, ' ', false, JSON::error_handler_t::strict);
    } catch (const JSON::type_error&) {
        return true;
    }
    constexpr std::array<std::string_view, 3> velmoMarks = {"--launch-mcp", "--router", "velmo-worker"};
    for (const auto mark : velmoMarks) {
        if (text.find(mark) != std::string::npos) {
            return false;
        }
    }
    return true;
}

} // namespace velmo::EjectMerge
