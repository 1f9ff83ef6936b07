#pragma once

#include "platform/Dates.h"
#include "platform/UUID.h"
#include "workspace/JSONCoding.h"

#include <string>

namespace velmo {

// The body of a prompt for one client (matched by display name, ignoring
// case).
struct PromptVariant {
    // Stores clientName and body trimmed of white space and line breaks.
    PromptVariant(UUID id, std::string_view clientName, std::string_view body, Dates::TimePoint updatedAt);

    UUID id;
    std::string clientName;
    std::string body;
    Dates::TimePoint updatedAt;

    nlohmann::json toJSON(const JSONEncoder& encoder) const;
    // All four keys are required and taken as stored, untrimmed.
    static PromptVariant fromJSON(const nlohmann::json& json, const JSONDecoder& decoder);

    bool operator==(const PromptVariant&) const = default;
};

} // namespace velmo
