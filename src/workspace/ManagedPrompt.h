#pragma once

#include "platform/Dates.h"
#include "platform/UUID.h"
#include "workspace/JSONCoding.h"
#include "workspace/PromptVariant.h"
#include "workspace/PromptVersion.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The values a ManagedPrompt is built from, in field order. The defaults are
// those of a stored prompt that lacks the key.
struct ManagedPromptFields {
    UUID id = UUID::generate();
    std::string name{};
    std::string summary{};
    std::string body{};  // placeholders are a name in single braces: {goal}
    std::vector<std::string> tags{};
    std::string scope = "Global";
    std::string source = "~/.corvane/prompts.json";
    std::vector<std::string> availableClients{};
    std::vector<PromptVariant> variants{};
    std::vector<PromptVersion> versions{};
    bool favorite = false;
    bool enabled = true;
    std::int64_t usageCount = 0;
    std::optional<Dates::TimePoint> lastUsedAt{};
    Dates::TimePoint createdAt = std::chrono::system_clock::now();
    Dates::TimePoint updatedAt = std::chrono::system_clock::now();

    bool operator==(const ManagedPromptFields&) const = default;
};

// One entry of the prompt library (prompts.json).
//
// The constructor normalises, and decoding goes through it: texts trimmed,
// name "Untitled prompt" and scope "Global" when blank, tags cleaned,
// clients trimmed and sorted, empty variants dropped and the rest ordered by
// client name, versions newest first, usage count never negative. Fields
// stay public; one changed later is not normalised until the next decode.
struct ManagedPrompt : ManagedPromptFields {
    explicit ManagedPrompt(ManagedPromptFields fields);

    // The body of the first variant for that client (case-insensitive, not
    // trimmed), else the prompt's own body.
    const std::string& bodyFor(const std::optional<std::string>& clientName) const;

    // Comma-split, trimmed, lower-cased, non-empty, unique, sorted.
    static std::vector<std::string> normalizedTags(const std::vector<std::string>& tags);
    // Names of the {placeholders} in order of first appearance; a name that
    // differs from an earlier one only in case is left out.
    static std::vector<std::string> extractVariableNames(std::string_view templateText);

    // Every key; lastUsedAt only when set.
    nlohmann::json toJSON(const JSONEncoder& encoder) const;
    // Lenient: absent or null keys take their defaults. Throws DecodingError
    // for a non-object, a mistyped key or a variant or version that fails.
    static ManagedPrompt fromJSON(const nlohmann::json& json, const JSONDecoder& decoder);

    bool operator==(const ManagedPrompt&) const = default;
};

} // namespace velmo
