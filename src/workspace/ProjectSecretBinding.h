#pragma once

#include "platform/Dates.h"
#include "workspace/JSONCoding.h"

#include <chrono>
#include <string>
#include <vector>

namespace velmo {

// One keyring item written into a project's environment file under a
// variable name.
struct ProjectSecretBinding {
    std::string keychainName{};
    std::string environmentName{};
    Dates::TimePoint createdAt = std::chrono::system_clock::now();

    // "<keychainName>-<environmentName>".
    std::string id() const;

    nlohmann::json toJSON(const JSONEncoder& encoder) const;
    // Both names trimmed and upper-cased; environmentName defaults to the
    // keychainName as read. Throws DecodingError without keychainName.
    static ProjectSecretBinding fromJSON(const nlohmann::json& json, const JSONDecoder& decoder);

    // Binding order: by environmentName, then keychainName, locale-aware and
    // ignoring case; stable.
    static void sortInBindingOrder(std::vector<ProjectSecretBinding>& bindings);

    bool operator==(const ProjectSecretBinding&) const = default;
};

} // namespace velmo
