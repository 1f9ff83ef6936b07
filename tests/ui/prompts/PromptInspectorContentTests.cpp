/*
 * Checks the texts and rows that an inspector shows for one prompt: its variables with hints,
 * where it is available, how often it was used, its latest versions and its groups. Each test
 * builds a ManagedPrompt from just the fields it needs and compares the rows returned, so all
 * other fields keep their defaults. Those defaults are tested as well, through the fallback texts
 * for an empty summary, no clients and no last use.
 */
#include "ui/prompts/PromptInspectorContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Content = PromptInspectorContent;
using Rows = std::vector<Content::LabelledRow>;

ManagedPrompt promptWith(ManagedPromptFields fields) { return ManagedPrompt(std::move(fields)); }

// Meant for valid dates only: the result is dereferenced without a check, and an empty one would
// be undefined.
Dates::TimePoint at(const char* iso) { return *Dates::parseISO8601(iso); }

TEST(PromptInspectorContent, VariablesAreListedInTheirFirstSpellingWithTheirHint) {
    // {diff} is folded into {Diff}, which came first and so gives the spelling. {1abc} starts with
    // a digit and {my-var} contains a hyphen, so neither is a variable, while the digit in {x1} is
    // fine because it is not the first character.
    const auto prompt = promptWith({.body = "{Diff} {diff} {goal} {x1} {1abc} {my-var}"});
    EXPECT_EQ(Content::variableRows(prompt), (Rows{{"{Diff}", "Can be filled from clipboard"},
                                                   {"{goal}", "Ask when using"},
                                                   {"{x1}", "Template variable"}}));
    for (const char* name : {"clipboard", "SELECTED_TEXT", "input", "changes"})
        EXPECT_EQ(Content::variableHint(name), "Can be filled from clipboard") << name;
    for (const char* name : {"audience", "Constraints", "context"})
        EXPECT_EQ(Content::variableHint(name), "Ask when using") << name;
    // Part of a known name is not enough: "selected_text" gets the clipboard hint, but "selected"
    // falls back to the general one.
    EXPECT_EQ(Content::variableHint("selected"), "Template variable");
}

TEST(PromptInspectorContent, TheHintAndTheFillActionFollowVariablesAndVariants) {
    auto prompt = promptWith({.body = "Plain"});
    EXPECT_FALSE(Content::offersFill(prompt));
    EXPECT_EQ(Content::copyHint(prompt), "Copy sends the prompt template directly to the clipboard.");
    // The new variant has no placeholder, so a variant alone is enough to offer the fill action
    // and to change the hint.
    prompt.variants.emplace_back(UUID::generate(), "Cursor", "Cursor text", at("2026-03-04T09:05:00Z"));
    EXPECT_TRUE(Content::offersFill(prompt));
    EXPECT_TRUE(Content::copyHint(prompt).starts_with("Copy keeps placeholders as written."));
}

TEST(PromptInspectorContent, AvailabilityAndUsageRows) {
    // An empty client list means every client, so it gives a single Scope row instead of no rows.
    EXPECT_EQ(Content::availabilityRows(promptWith({})), (Rows{{"Scope", "All local MCP clients"}}));
    EXPECT_EQ(Content::availabilityRows(promptWith({.availableClients = {"Cursor", "Claude Code"}})),
              (Rows{{"MCP Client", "Claude Code"}, {"MCP Client", "Cursor"}}));

    EXPECT_EQ(Content::usedText(0), "0 times");
    EXPECT_EQ(Content::usedText(1), "1 time");
    EXPECT_EQ(Content::usedText(2), "2 times");

    const auto prompt = promptWith({.source = "import.json",
                                    .usageCount = 1,
                                    .updatedAt = at("2026-03-04T09:05:00Z")});
    // Locale and time zone are passed in, so the result does not depend on the settings of the
    // machine running the test.
    const Rows usage = Content::usageRows(prompt, "en_US", "UTC");
    ASSERT_EQ(usage.size(), 4u);
    EXPECT_EQ(usage[0], (Content::LabelledRow{"Used", "1 time"}));
    EXPECT_EQ(usage[1], (Content::LabelledRow{"Last used", "Never"}));
    EXPECT_EQ(usage[2].label, "Updated");
    // Only the date and time parts are looked for, which leaves the separators between them free
    // to vary.
    EXPECT_NE(usage[2].value.find("Mar 4, 2026"), std::string::npos) << usage[2].value;
    EXPECT_NE(usage[2].value.find("9:05"), std::string::npos) << usage[2].value;
    EXPECT_EQ(usage[3], (Content::LabelledRow{"Source", "import.json"}));
}

TEST(PromptInspectorContent, OnlyTheNewestSixVersionsShow) {
    ManagedPromptFields fields;
    // The versions are added oldest first, so the result has to come back newest first: v8 down to
    // v3, with v1 and v2 cut off. The date puts a fixed 0 before the day, so the loop must not go
    // beyond 9.
    for (int day = 1; day <= 8; ++day)
        fields.versions.emplace_back(UUID::generate(), "v" + std::to_string(day), "body", "",
                                     at(("2026-03-0" + std::to_string(day) + "T00:00:00Z").c_str()));
    const auto shown = Content::shownVersions(promptWith(fields));
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown.front().label, "v8");
    EXPECT_EQ(shown.back().label, "v3");
}

TEST(PromptInspectorContent, SummaryGroupsAndTheirFirstState) {
    EXPECT_EQ(Content::summaryText(promptWith({})), "Reusable prompt template");
    EXPECT_EQ(Content::summaryText(promptWith({.summary = "Find bugs"})), "Find bugs");
    EXPECT_EQ(Content::groupTitles().size(), 7u);
    // Four of the seven groups start open; the list is compared in order, so moving a group breaks
    // this check as well.
    EXPECT_EQ(Content::initiallyExpandedGroups(),
              (std::vector<std::string>{"Variables", "Tags", "Available to", "Template"}));
}

} // namespace
} // namespace velmo
