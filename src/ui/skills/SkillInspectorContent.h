#pragma once

#include "platform/Dates.h"
#include "workspace/SkillClientCompatibility.h"
#include "workspace/SkillDetail.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The words, tones and rows of the two skill inspectors.
namespace velmo::SkillInspectorContent {

enum class Tone { healthy, warning, secondary, offline };

struct StateWord {
    std::string_view word;
    Tone tone;

    bool operator==(const StateWord&) const = default;
};

// "Synced", "Out of date" (a copy that differs) or "Not synced".
StateWord deploymentState(const SkillClientDeployment& deployment);

// "Native", "Converted", "Prompt-only" or "Unsupported", each its colour.
StateWord compatibilityBadge(SkillCompatibilityMode mode);

struct InspectorRow {
    std::string label;
    std::string value;
    bool monospaced = false;

    bool operator==(const InspectorRow&) const = default;
};

// One "File" row per listed path, then "More" with "6 more files" for the
// paths the listing left out; none for an empty folder.
std::vector<InspectorRow> fileRows(const std::vector<std::string>& fileNames, std::int64_t totalFileCount);

// The skill's installation time is unknown when the library has none (a
// time at or before the Unix epoch stands for "no record").
bool isUnknownInstallationDate(Dates::TimePoint installedAt);

// The "Install" row of a catalog skill: its link, or where it came from.
std::string installSource(const std::optional<std::string>& installURL);

} // namespace velmo::SkillInspectorContent
