/*
 * Tests how a prompt is cleaned when read from JSON or built in code, how it is written, and two
 * lookups: the body for a given client and the variable names in a text. Reading fills in defaults
 * for absent members of the prompt itself but refuses incomplete variants and versions. The
 * helpers at the top build dates and variants and collect client names, so that the tests can
 * compare plain lists.
 */
#include "workspace/ManagedPrompt.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

Dates::TimePoint date(std::string_view text)
{
    return *Dates::parseISO8601(text);
}

ManagedPrompt decode(const json& value)
{
    return ManagedPrompt::fromJSON(value, JSONDecoder{});
}

// Builds a complete variant with a fresh id, so that a test can blank a text or erase one member
// and know what caused the result.
json variantJSON(const char* clientName, const char* body)
{
    return json{{"id", UUID::generate().text()},
                {"clientName", clientName},
                {"body", body},
                {"updatedAt", "2025-01-01T00:00:00Z"}};
}

std::vector<std::string> clientNames(const ManagedPrompt& prompt)
{
    std::vector<std::string> names;
    for (const auto& variant : prompt.variants)
        names.push_back(variant.clientName);
    return names;
}

TEST(ManagedPromptTests, emptyObjectReadsAsAnUntitledGlobalPrompt)
{
    // Clock readings on both sides bound the default dates. A default rounded down to whole
    // seconds could fall below the first reading and fail.
    const auto before = std::chrono::system_clock::now();
    const auto prompt = decode(json::object());
    const auto after = std::chrono::system_clock::now();

    EXPECT_EQ(prompt.name, "Untitled prompt");
    EXPECT_EQ(prompt.summary, "");
    EXPECT_EQ(prompt.body, "");
    EXPECT_TRUE(prompt.tags.empty());
    EXPECT_EQ(prompt.scope, "Global");
    EXPECT_EQ(prompt.source, "~/.corvane/prompts.json");
    EXPECT_TRUE(prompt.availableClients.empty());
    EXPECT_TRUE(prompt.variants.empty());
    EXPECT_TRUE(prompt.versions.empty());
    EXPECT_FALSE(prompt.favorite);
    EXPECT_TRUE(prompt.enabled);
    EXPECT_EQ(prompt.usageCount, 0);
    EXPECT_FALSE(prompt.lastUsedAt);
    for (const auto* time : {&prompt.createdAt, &prompt.updatedAt}) {
        EXPECT_GE(*time, before);
        EXPECT_LE(*time, after);
    }
    EXPECT_NE(decode(json::object()).id, prompt.id);
}

TEST(ManagedPromptTests, storedValuesAreNormalisedOnReading)
{
    // Blank name and scope and a null flag take their defaults, and a negative count is raised to
    // the lowest value, so -5 becomes 0. The source differs: absent it takes the default path, but
    // present and blank it stays empty.
    const auto prompt = decode(json{{"name", "   "},
                                    {"scope", " \n"},
                                    {"usageCount", -5},
                                    {"enabled", nullptr},
                                    {"summary", "  Reviews a diff. "},
                                    {"body", "\n Review {diff}\n"},
                                    {"source", "  "}});
    EXPECT_EQ(prompt.name, "Untitled prompt");
    EXPECT_EQ(prompt.scope, "Global");
    EXPECT_EQ(prompt.usageCount, 0);
    EXPECT_TRUE(prompt.enabled);
    EXPECT_EQ(prompt.summary, "Reviews a diff.");
    EXPECT_EQ(prompt.body, "Review {diff}");
    EXPECT_EQ(prompt.source, "") << "a blank source stays empty";
}

TEST(ManagedPromptTests, emptyVariantsAreDroppedAndTheRestOrderedByClientIgnoringCase)
{
    // A variant needs both a client and a body, so the entry without a client and the Codex one
    // are dropped. "Claude Code" and "claude code" count as equal when sorting, yet both stay, in
    // the order given.
    const auto prompt = decode(json{{"variants", json::array({
                                                     variantJSON("cursor", "c"),
                                                     variantJSON("", "no client"),
                                                     variantJSON("Claude Code", "C"),
                                                     variantJSON("Codex", ""),
                                                     variantJSON("claude code", "c2"),
                                                 })}});
    EXPECT_EQ(clientNames(prompt), (std::vector<std::string>{"Claude Code", "claude code", "cursor"}));
}

TEST(ManagedPromptTests, unreadablePrompts)
{
    // Dates have a default in a prompt but not in a variant, so losing this one member makes the
    // whole prompt unreadable.
    auto withoutUpdatedAt = variantJSON("Cursor", "b");
    withoutUpdatedAt.erase("updatedAt");
    struct Row {
        const char* description;
        json value;
        const char* message;
    };
    // Errors in a nested entry carry the key of the list they came from. A wrong type such as
    // "yes" for a boolean is refused, not converted, and a value that is no object is reported
    // without a key.
    const Row rows[] = {
        {"variant without updatedAt", json{{"variants", json::array({withoutUpdatedAt})}},
         "\"variants\": The value \"updatedAt\" is missing."},
        {"version without note",
         json{{"versions", json::array({{{"id", UUID::generate().text()},
                                         {"label", "v1"},
                                         {"body", "b"},
                                         {"createdAt", "2025-01-01T00:00:00Z"}}})}},
         "\"versions\": The value \"note\" is missing."},
        {"tags as one text", json{{"tags", "git"}}, "\"tags\": The value is not a list."},
        {"favourite as text", json{{"favorite", "yes"}}, "\"favorite\": The value is not a boolean."},
        {"not an object", json("prompt"), "The prompt is not a JSON object."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        try {
            decode(row.value);
            ADD_FAILURE() << "read succeeded";
        } catch (const DecodingError& error) {
            EXPECT_STREQ(error.what(), row.message);
        }
    }
}

TEST(ManagedPromptTests, versionsComeNewestFirstWithTiesInGivenOrder)
{
    const auto id = [] { return UUID::generate(); };
    // Order follows the date: March, both February entries, then January. The ties must keep the
    // order given, so the sort has to be stable.
    const ManagedPrompt prompt({.versions = {
                                    PromptVersion(id(), "old", "1", "", date("2025-01-01T00:00:00Z")),
                                    PromptVersion(id(), "new", "3", "", date("2025-03-01T00:00:00Z")),
                                    PromptVersion(id(), "tie-a", "2", "", date("2025-02-01T00:00:00Z")),
                                    PromptVersion(id(), "tie-b", "2", "", date("2025-02-01T00:00:00Z")),
                                }});
    std::vector<std::string> labels;
    for (const auto& version : prompt.versions)
        labels.push_back(version.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"new", "tie-a", "tie-b", "old"}));
}

TEST(ManagedPromptTests, availableClientsAreTrimmedAndSortedKeepingDuplicates)
{
    // Trimming turns " Cursor " into a second "Cursor" and both remain, while entries left empty
    // are removed. Client names keep their case, unlike tags.
    const ManagedPrompt prompt({.availableClients = {" Cursor ", "", "Claude Code", "Cursor", "  "}});
    EXPECT_EQ(prompt.availableClients, (std::vector<std::string>{"Claude Code", "Cursor", "Cursor"}));
}

TEST(ManagedPromptTests, tagsAreSplitCleanedAndSorted)
{
    // Entries are split at commas, trimmed and lower-cased, then duplicates merge: "Review,Git"
    // and " git " give review and git once each, "a,,b" gives a and b, and empty pieces vanish.
    EXPECT_EQ(ManagedPrompt::normalizedTags({"Review,Git", " git ", "", "a,,b"}),
              (std::vector<std::string>{"a", "b", "git", "review"}));
    // A space does not split a tag, and lower-casing reaches beyond ASCII.
    EXPECT_EQ(ManagedPrompt::normalizedTags({"code review", "Ünicode"}),
              (std::vector<std::string>{"code review", "ünicode"}));
    EXPECT_EQ(ManagedPrompt({.tags = {"B", "a"}}).tags, (std::vector<std::string>{"a", "b"}));
}

TEST(ManagedPromptTests, bodyForAClientUsesItsVariant)
{
    const ManagedPrompt prompt({.body = "generic",
                                .variants = {PromptVariant(UUID::generate(), "Cursor", "for cursor", date("2025-01-01T00:00:00Z"))}});
    struct Row {
        const char* description;
        std::optional<std::string> client;
        const char* expected;
    };
    // Case is ignored but blanks are not: the constructor trims a variant's stored name, while the
    // lookup takes the caller's text as it is, so " Cursor" falls back to the general body.
    const Row rows[] = {
        {"no client", std::nullopt, "generic"},
        {"other case", "CURSOR", "for cursor"},
        {"leading blank is not trimmed", " Cursor", "generic"},
        {"unknown client", "Codex", "generic"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(prompt.bodyFor(row.client), row.expected);
    }
}

TEST(ManagedPromptTests, variableNamesInOrderOfFirstAppearance)
{
    // "{Name}" repeats "{name}" but for case and is dropped, keeping the first spelling. Doubled
    // braces still yield diff. Blanks inside the braces or a leading digit rule a name out, while
    // a leading underscore is allowed.
    EXPECT_EQ(ManagedPrompt::extractVariableNames("{name} {Name} {goal} {{diff}} { x } {1st} {_x1}"),
              (std::vector<std::string>{"name", "goal", "diff", "_x1"}));
    EXPECT_TRUE(ManagedPrompt::extractVariableNames("no placeholders here").empty());
    // An unclosed brace does not swallow what follows: the search goes on and still finds c.
    EXPECT_EQ(ManagedPrompt::extractVariableNames("{a}{b} {unclosed {c}"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(ManagedPrompt::extractVariableNames("{").empty());
}

TEST(ManagedPromptTests, variantAndVersionConstructorsTrimTheirTexts)
{
    const PromptVariant variant(UUID::generate(), " Cursor ", "\n body \n", date("2025-01-01T00:00:00Z"));
    EXPECT_EQ(variant.clientName, "Cursor");
    EXPECT_EQ(variant.body, "body");
    // Unlike the variant above, a version keeps its body exactly, blanks included; label and note
    // are trimmed.
    const PromptVersion version(UUID::generate(), " v1 ", " kept as is ", " why ", date("2025-01-01T00:00:00Z"));
    EXPECT_EQ(version.label, "v1");
    EXPECT_EQ(version.body, " kept as is ");
    EXPECT_EQ(version.note, "why");
}

TEST(ManagedPromptTests, survivesWritingAndReading)
{
    ManagedPrompt prompt({.name = "Review",
                          .body = "Review {diff}",
                          .tags = {"git"},
                          .availableClients = {"Cursor"},
                          .variants = {PromptVariant(UUID::generate(), "Cursor", "c", date("2025-01-01T00:00:00Z"))},
                          .versions = {PromptVersion(UUID::generate(), "v1", "old", "n", date("2025-01-02T00:00:00Z"))},
                          .favorite = true,
                          .usageCount = 3,
                          .createdAt = date("2025-01-01T00:00:00Z"),
                          .updatedAt = date("2025-01-03T00:00:00Z")});
    auto written = prompt.toJSON(JSONEncoder{});
    // The member counts fail when something is added to or dropped from the written form, which
    // the round trip alone might not notice.
    EXPECT_EQ(written.size(), 15u);
    EXPECT_FALSE(written.contains("lastUsedAt"));
    EXPECT_EQ(written.at("variants").at(0).size(), 4u);
    EXPECT_EQ(written.at("versions").at(0).size(), 5u);
    EXPECT_EQ(decode(written), prompt);

    // Repeated with the optional date set, since the first round trip cannot show that it is
    // written and read.
    prompt.lastUsedAt = date("2025-01-04T00:00:00Z");
    written = prompt.toJSON(JSONEncoder{});
    EXPECT_EQ(written.at("lastUsedAt"), "2025-01-04T00:00:00Z");
    EXPECT_EQ(decode(written), prompt);
}

} // namespace
} // namespace velmo
