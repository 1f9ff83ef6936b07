/*
 * Checks what the diff view shows for a client's current and proposed configuration: which
 * presentation two texts get, how unchanged lines fold into gaps, and that secret values stay out
 * of whatever is shown. The last test covers the helper that cuts one member's value out of a JSON
 * text as it is written there.
 */
#include "ui/clients/ConfigDiffContent.h"

#include "ui/clients/ManagedSectionText.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using Presentation = ConfigDiffContent::Presentation;

// Joins the lines without a final newline, so the count is exact: three lines of "a" give
// "a0\na1\na2". The size limits tested below depend on that.
std::string linesOf(std::size_t count, const std::string& stem) {
    std::string text;
    for (std::size_t index = 0; index < count; ++index) text += (index ? "\n" : "") + stem + std::to_string(index);
    return text;
}

// Collects both panes and the diff rows, so a search for a secret covers the text whichever
// presentation was chosen.
std::string shownText(const ConfigDiffContent& content) {
    std::string text = content.current + content.proposed;
    for (const auto& item : content.items) text += item.line.text + "\n";
    return text;
}

TEST(ConfigDiffContent, ChoosesItsPresentationFromTheGivenTexts) {
    const struct {
        const char* name;
        std::string current;
        std::string proposed;
        // Two empty texts are also equal, so empty has to be decided before noChanges. The
        // accented pair differs in bytes, one code point against a letter with a combining accent,
        // yet counts as equal. The sizes fit a limit on the product of line counts: 400 x 1000 =
        // 400,000 is still diffed and 401 x 1000 = 401,000 is not, while an empty side is diffed
        // against a million lines.
        Presentation expected;
    } rows[] = {
        {"both empty", "", "", Presentation::empty},
        {"equal texts", "a\nb", "a\nb", Presentation::noChanges},
        {"canonically equal texts", "caf\xC3\xA9", "cafe\xCC\x81", Presentation::noChanges},
        {"a new file", "", "{\n}", Presentation::precise},
        {"400 by 1000 lines still diffs", linesOf(400, "a"), linesOf(1000, "b"), Presentation::precise},
        {"401 by 1000 lines is shown whole", linesOf(401, "a"), linesOf(1000, "b"), Presentation::large},
        {"an empty side against a million lines", "", linesOf(1000000, "b"), Presentation::precise},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ConfigDiffContent::of(row.current, row.proposed).presentation, row.expected);
    }
}

TEST(ConfigDiffContent, TextsDifferingOnlyInATokenValueGiveOneGapRow) {
    const auto file = [](const std::string& token) {
        return "{\n  \"mcpServers\": {\n    \"github\": {\n      \"command\": \"npx\",\n      \"env\": {\n"
               "        \"GITHUB_TOKEN\": \"" + token + "\"\n      }\n    }\n  }\n}";
    };
    const ConfigDiffContent content = ConfigDiffContent::of(file("ghp_first111111"), file("ghp_second22222"));
    // The given texts differ, so this is not noChanges, although the tokens are hidden and the
    // rows to show come out equal.
    ASSERT_EQ(content.presentation, Presentation::precise);
    ASSERT_EQ(content.items.size(), 1u);
    // The file has ten lines, six down to the token and four closing braces. All of them, the
    // token's line included, fold into the one gap.
    EXPECT_EQ(content.items.front().gap, 10u);
}

TEST(ConfigDiffContent, NoSecretValueIsShownInAnyPresentation) {
    const struct {
        const char* name;
        std::string current;
        std::string proposed;
    } rows[] = {
        {"JSON with a comment and a trailing comma",
         "{\n  // servers\n  \"env\": {\"API_KEY\": \"sk-live-abcdef123456\",},\n}", "{\n  \"env\": {}\n}"},
        {"a TOML assignment", "[mcp_servers.x]\nAPI_KEY = \"sk-live-abcdef123456\"", "[mcp_servers.x]\n"},
        {"a TOML inline table", "[mcp_servers.x]\nenv = { API_KEY = \"sk-live-abcdef123456\" }", ""},
        {"a TOML arguments array", "[mcp_servers.x]\nargs = [\"--api-key\", \"sk-live-abcdef123456\"]", ""},
        {"a file too large to diff",
         linesOf(1000, "a") + "\nAPI_KEY = \"sk-live-abcdef123456\"", linesOf(1000, "b")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string shown = shownText(ConfigDiffContent::of(row.current, row.proposed));
        // Both checks are needed: the value must be gone, and the mark must stand in its place, so
        // a view that simply dropped the line would not pass. The last row has 1001 by 1000 lines,
        // which takes it past the diff limit to the panes.
        EXPECT_EQ(shown.find("sk-live-abcdef123456"), std::string::npos) << shown;
        EXPECT_NE(shown.find("<redacted>"), std::string::npos);
    }
}

TEST(ConfigDiffContent, MessagesAndGapTitles) {
    EXPECT_EQ(ConfigDiffContent::message(Presentation::noChanges),
              "No differences. The client already matches the canonical configuration.");
    EXPECT_EQ(ConfigDiffContent::message(Presentation::empty),
              "This client has no configuration file yet. The full proposed file will be created.");
    EXPECT_EQ(ConfigDiffContent::gapTitle(1), "1 unchanged line");
    EXPECT_EQ(ConfigDiffContent::gapTitle(12), "12 unchanged lines");
    // An empty text stands for a file that does not exist, so the pane says so and does not stay
    // blank.
    EXPECT_EQ(ConfigDiffContent::paneText(""), "Configuration file does not exist yet");
}

TEST(ManagedSectionText, CutsTheMemberValueOrGivesAnEmptyObject) {
    const struct {
        const char* name;
        std::string text;
        // The caller names the member, so "servers" is cut even where "mcpServers" stands beside
        // it in the same text.
        std::string section;
        // A slice of the text itself, with its comments and spacing, not a value written out
        // again. Only members of the root object count, and when none fits, or the text is empty,
        // an array or not JSON, the answer is "{}", so a caller gets an object in these cases too.
        std::string expected;
    } rows[] = {
        {"between other members and comments",
         "{\n  \"a\": 1, // one\n  \"mcpServers\": { /* kept */ \"x\": {} },\n  \"b\": [2]\n}", "mcpServers",
         "{ /* kept */ \"x\": {} }"},
        {"a trailing comma after it", "{\"mcpServers\": {\"x\": 1},\n}", "mcpServers", "{\"x\": 1}"},
        {"the servers member of VS Code", "{\"servers\": {}, \"mcpServers\": {\"y\": 1}}", "servers", "{}"},
        {"of a member written twice, the last, which the client reads",
         "{\"mcpServers\": {\"stale\": 1}, \"mcpServers\": {\"read\": 2}}", "mcpServers", "{\"read\": 2}"},
        {"an empty text", "", "mcpServers", "{}"},
        {"an array at the root", "[1, 2]", "mcpServers", "{}"},
        {"no such member", "{\"other\": {}}", "mcpServers", "{}"},
        {"a member only deeper down", "{\"a\": {\"mcpServers\": {\"z\": 1}}}", "mcpServers", "{}"},
        {"not JSON", "name = \"x\"", "mcpServers", "{}"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ManagedSectionText::cut(row.text, row.section), row.expected);
    }
}

} // namespace
} // namespace velmo
