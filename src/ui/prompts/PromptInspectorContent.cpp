/*
 * Turns a prompt into the titles, labelled rows and short texts of the inspector. The functions
 * keep no state beyond two constant title lists, and none of them changes the prompt. Variables
 * are read from the body on each call, so the rows and the offer to fill follow the text itself.
 */
#include "ui/prompts/PromptInspectorContent.h"

#include "platform/DateText.h"
#include "platform/Text.h"

#include <algorithm>

namespace velmo::PromptInspectorContent {
namespace {

constexpr std::size_t shownVersionLimit = 6;

bool isOneOf(const std::string& name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

const std::vector<std::string>& groupTitles()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> titles{"Variables", "Tags",  "Available to", "Template",
                                                 "Variants",  "Usage", "Versions"};
    return titles;
}

const std::vector<std::string>& initiallyExpandedGroups()
{
    // Each title is spelled as in groupTitles, so renaming one of these groups means changing both
    // lists.
    static const std::vector<std::string> titles{"Variables", "Tags", "Available to", "Template"};
    return titles;
}

// Compares the whole name without regard to case: Diff gets the clipboard hint, while git_diff
// matches no entry and gets the general text. PromptRenderContent::isClipboardLike searches inside
// the name instead, so the two can differ for one variable.
std::string variableHint(std::string_view name)
{
    const std::string lowered = Text::lowercased(name);
    if (isOneOf(lowered, {"clipboard", "selected_text", "input", "diff", "changes"}))
        return "Can be filled from clipboard";
    if (isOneOf(lowered, {"goal", "audience", "constraints", "context"}))
        return "Ask when using";
    return "Template variable";
}

std::vector<LabelledRow> variableRows(const ManagedPrompt& prompt)
{
    std::vector<LabelledRow> rows;
    for (const std::string& name : ManagedPrompt::extractVariableNames(prompt.body))
        rows.push_back({"{" + name + "}", variableHint(name)});
    return rows;
}

std::vector<LabelledRow> availabilityRows(const ManagedPrompt& prompt)
{
    // An empty client list means no restriction, not no clients, so it gives one row that says so.
    if (prompt.availableClients.empty())
        return {{"Scope", "All local MCP clients"}};
    std::vector<LabelledRow> rows;
    for (const std::string& client : prompt.availableClients)
        rows.push_back({"MCP Client", client});
    return rows;
}

std::vector<LabelledRow> usageRows(const ManagedPrompt& prompt, std::string_view localeID,
                                   std::string_view timeZoneID)
{
    return {{"Used", usedText(prompt.usageCount)},
            {"Last used", dateLabel(prompt.lastUsedAt, localeID, timeZoneID)},
            {"Updated", dateLabel(prompt.updatedAt, localeID, timeZoneID)},
            {"Source", prompt.source}};
}

std::string summaryText(const ManagedPrompt& prompt)
{
    return prompt.summary.empty() ? "Reusable prompt template" : prompt.summary;
}

// A prompt without variables still offers filling when it has variants, because the choice of
// client can then change the text.
bool offersFill(const ManagedPrompt& prompt)
{
    return !prompt.variants.empty() || !ManagedPrompt::extractVariableNames(prompt.body).empty();
}

std::string copyHint(const ManagedPrompt& prompt)
{
    return offersFill(prompt) ? "Copy keeps placeholders as written. Fill and Copy replaces variables and can use a "
                                "client-specific variant."
                              : "Copy sends the prompt template directly to the clipboard.";
}

std::string usedText(std::int64_t count)
{
    return std::to_string(count) + (count == 1 ? " time" : " times");
}

std::string dateLabel(const std::optional<Dates::TimePoint>& time, std::string_view localeID,
                      std::string_view timeZoneID)
{
    if (!time)
        return "Never";
    return DateText::dateAndTime(*time, localeID, timeZoneID);
}

std::vector<PromptVersion> shownVersions(const ManagedPrompt& prompt)
{
    // The smaller number keeps the end iterator inside the list: 4 versions show 4, and 9 show 6.
    // They are taken from the front, so the list must hold the newest first.
    const auto count = std::min(prompt.versions.size(), shownVersionLimit);
    return {prompt.versions.begin(), prompt.versions.begin() + static_cast<std::ptrdiff_t>(count)};
}

} // namespace velmo::PromptInspectorContent
