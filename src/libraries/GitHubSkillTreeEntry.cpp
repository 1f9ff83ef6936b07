/*
 * Converts the repository file list between its structs and JSON, one pair of functions for an
 * entry and one for the whole answer. The answer's pair goes through the vector coding for its
 * entries, and reading throws as soon as a required field does not fit.
 */
#include "libraries/GitHubSkillTreeEntry.h"

#include "workspace/JSONCoding.h"

namespace velmo {

nlohmann::json GitHubSkillTreeEntry::toJSON() const {
    nlohmann::json object{{"path", path}, {"type", type}};
    // An unknown size is left out of the object, not written as null or zero.
    if (size) object["size"] = *size;
    return object;
}

GitHubSkillTreeEntry GitHubSkillTreeEntry::fromJSON(const nlohmann::json& value) {
    const JSONDecoder decoder;
    const auto& object = JSONFields::requireObject(value, "The tree entry");
    // The values are matched to the struct's fields by position, so their order must follow the
    // declaration.
    return {JSONFields::required<std::string>(object, "path", decoder),
            JSONFields::required<std::string>(object, "type", decoder),
            JSONFields::optional<std::int64_t>(object, "size", decoder)};
}

nlohmann::json GitHubTreeResponse::toJSON() const {
    return {{"tree", JSONCoding<std::vector<GitHubSkillTreeEntry>>::encode(tree, JSONEncoder{})},
            {"truncated", truncated}};
}

GitHubTreeResponse GitHubTreeResponse::fromJSON(const nlohmann::json& value) {
    const JSONDecoder decoder;
    const auto& object = JSONFields::requireObject(value, "The tree");
    return {JSONFields::required<std::vector<GitHubSkillTreeEntry>>(object, "tree", decoder),
            JSONFields::required<bool>(object, "truncated", decoder)};
}

} // namespace velmo
