/*
 * Checks the text helpers behind the prompt list: the count, the metadata line, the subtitle, the
 * offer to fill in a prompt and the row's symbol. They are called directly with plain values, so
 * no store or view model is needed. The metadata line is tested first by itself and then as the
 * tail of the subtitle.
 */
#include "ui/prompts/PromptsContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using Strings = std::vector<std::string>;

TEST(PromptsContent, TheCountSaysPromptOnlyForOne) {
    EXPECT_EQ(PromptsContent::countText(0), "0 prompts");
    EXPECT_EQ(PromptsContent::countText(1), "1 prompt");
    EXPECT_EQ(PromptsContent::countText(12), "12 prompts");
}

TEST(PromptsContent, TheMetadataLineCountsVariablesClientsAndShowsThreeTags) {
    // The last row counts diff, goal and x1, which makes 3: {Diff} and {diff} are the same
    // variable, while a leading digit, a dash or spaces inside the braces make no placeholder. Of
    // its five tags the first three are shown. "vars" stays plural even for one, unlike "client".
    const struct {
        const char* label;
        std::string body;
        Strings clients;
        Strings tags;
        std::string line;
    } rows[] = {
        {"nothing", "Plain text", {}, {}, "0 vars \u00B7 all clients \u00B7 untagged"},
        {"one of each", "Review {diff}", {"Cursor"}, {"review"}, "1 vars \u00B7 1 client \u00B7 review"},
        {"case repeats count once and non-placeholders not at all",
         "{Diff} {diff} {goal} {x1} {1abc} {my-var} { topic }",
         {"Claude Code", "Cursor"},
         {"code", "review", "security", "swift", "tests"},
         "3 vars \u00B7 2 clients \u00B7 code, review, security"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(PromptsContent::metadataLine(row.body, row.clients, row.tags), row.line);
    }
}

TEST(PromptsContent, TheSubtitleShowsTheSummaryAsStoredBeforeTheMetadata) {
    EXPECT_EQ(PromptsContent::subtitle("", "{goal}", {}, {}), "1 vars \u00B7 all clients \u00B7 untagged");
    // Only an empty summary is left out. Two spaces are kept untrimmed, and with the separator's
    // own leading space they make three before the dot.
    EXPECT_EQ(PromptsContent::subtitle("  ", "x", {}, {}), "   \u00B7 0 vars \u00B7 all clients \u00B7 untagged");
    EXPECT_EQ(PromptsContent::subtitle("Find bugs", "x", {}, {"review"}),
              "Find bugs \u00B7 0 vars \u00B7 all clients \u00B7 review");
}

// Either a placeholder in the body or a variant count above zero is enough. "{ here }" has spaces
// inside its braces and so does not count as a variable.
TEST(PromptsContent, FillingIsOfferedForAVariableOrAVariant) {
    EXPECT_FALSE(PromptsContent::offersFill("No placeholders { here }", 0));
    EXPECT_TRUE(PromptsContent::offersFill("No placeholders", 1));
    EXPECT_TRUE(PromptsContent::offersFill("{topic}", 0));
    EXPECT_EQ(PromptsContent::rowSymbol(true), "star.fill");
    EXPECT_EQ(PromptsContent::rowSymbol(false), "text.bubble.fill");
}

} // namespace
} // namespace velmo
