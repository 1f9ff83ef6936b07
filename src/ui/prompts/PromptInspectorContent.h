#pragma once

#include "platform/Dates.h"
#include "workspace/ManagedPrompt.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::PromptInspectorContent {

// A row of a group: a label and its value.
struct LabelledRow {
    std::string label;
    std::string value;

    bool operator==(const LabelledRow&) const = default;
};

// The groups of the inspector in order, and those open when it first shows.
const std::vector<std::string>& groupTitles();
const std::vector<std::string>& initiallyExpandedGroups();

// Where a variable's value usually comes from, by its name.
std::string variableHint(std::string_view name);
// "{goal}" / "Ask when using", one row per variable of the body.
std::vector<LabelledRow> variableRows(const ManagedPrompt& prompt);
std::vector<LabelledRow> availabilityRows(const ManagedPrompt& prompt);
std::vector<LabelledRow> usageRows(const ManagedPrompt& prompt, std::string_view localeID = {},
                                   std::string_view timeZoneID = {});

std::string summaryText(const ManagedPrompt& prompt);
// What the copy and fill actions do with this prompt.
std::string copyHint(const ManagedPrompt& prompt);
bool offersFill(const ManagedPrompt& prompt);
// "1 time", "0 times".
std::string usedText(std::int64_t count);
// The abbreviated date and short time of the locale; "Never" for none.
std::string dateLabel(const std::optional<Dates::TimePoint>& time, std::string_view localeID = {},
                      std::string_view timeZoneID = {});
// The newest six: older ones stay in the library but not on screen.
std::vector<PromptVersion> shownVersions(const ManagedPrompt& prompt);

} // namespace velmo::PromptInspectorContent
