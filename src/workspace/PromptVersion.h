#pragma once

#include "platform/Dates.h"
#include "platform/UUID.h"
#include "workspace/JSONCoding.h"

#include <string>

namespace velmo {

// One earlier body of a prompt, kept in its history.
struct PromptVersion {
    // Stores label and note trimmed; the body exactly as given.
    PromptVersion(UUID id, std::string_view label, std::string body, std::string_view note,
                  Dates::TimePoint createdAt);

    UUID id;
    std::string label;
    std::string body;
    std::string note;
    Dates::TimePoint createdAt;

    nlohmann::json toJSON(const JSONEncoder& encoder) const;
    // All five keys are required and taken as stored, untrimmed.
    static PromptVersion fromJSON(const nlohmann::json& json, const JSONDecoder& decoder);

    bool operator==(const PromptVersion&) const = default;
};

} // namespace velmo
