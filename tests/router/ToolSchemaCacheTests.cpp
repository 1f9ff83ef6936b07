/*
 * Exercises a cache that keeps each MCP server's tool list as one JSON file under cache/tools,
 * named after the server. Tests write a list with save, or raw text through cacheText, and read it
 * back with loadTools, which also takes the names of disabled tools. Different server names can
 * lead to the same file, so followRename and forget are given the other servers' names and must
 * spare a file one of them still uses. The fixture gives each test a fresh root.
 */
#include "router/ToolSchemaCache.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class ToolSchemaCacheTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory root;
    // Built from root, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    ToolSchemaCache cache{root.path()};

    void cacheText(const std::string& serverName, const std::string& text) {
        testing::writeFile(cache.fileURL(serverName), text);
    }

    std::vector<std::string> names(const std::vector<MCPTool>& tools) {
        std::vector<std::string> result;
        for (const auto& tool : tools) result.push_back(tool.name);
        return result;
    }
};

TEST_F(ToolSchemaCacheTest, FileNames) {
    struct Case {
        std::string serverName;
        std::string fileName;
    };
    // Letters are lowercased, also outside ASCII, and letters and digits of other scripts stay.
    // Each other character becomes one hyphen, with no trimming or merging: two spaces, a, two
    // underscores, b, two spaces give --a--b--. "Team Notes" and "team-notes" therefore share a
    // file.
    const Case cases[] = {
        {"Team Notes", "team-notes.json"},
        {"team-notes", "team-notes.json"},
        {"!?", "--.json"},
        {"", ".json"},
        {"Café Über", "café-über.json"},
        {"  a__b  ", "--a--b--.json"},
        {"日本 ٣", "日本-٣.json"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.serverName);
        EXPECT_EQ(cache.fileURL(row.serverName), root / "cache/tools" / row.fileName);
    }
}

TEST_F(ToolSchemaCacheTest, SavesTheToolsCompactlyAsListed) {
    const std::vector<json> tools = {
        {{"name", "b"}, {"description", "Second."}, {"inputSchema", {{"type", "object"}}}, {"extra", {1, 2}}},
        {{"name", "a"}},
    };
    cache.save("Team Notes", tools);
    EXPECT_EQ(testing::readFile(root / "cache/tools/team-notes.json"), json(tools).dump());
    // The file keeps the order and the extra fields it was given; sorting by name happens on
    // loading, so b, a comes back as a, b.
    EXPECT_EQ(names(*cache.loadTools("team-notes", {})), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ToolSchemaCacheTest, SavingWhatJSONCannotCarryKeepsTheOldFile) {
    cache.save("notes", {{{"name", "kept"}}});
    // The byte 0xff is never valid in UTF-8, and the JSON library refuses to write it. The list
    // saved before must survive that failure.
    cache.save("notes", {{{"name", std::string("bad \xff byte")}}});
    EXPECT_EQ(names(*cache.loadTools("notes", {})), (std::vector<std::string>{"kept"}));
}

TEST_F(ToolSchemaCacheTest, ReadingBack) {
    cacheText("notes", R"([{"name":"write","description":"  Writes.\n "},{"name":7},{"name":"Read"},
                          {"name":"archive","description":" \n\t "},{"name":"delete","description":5}])");
    // Disabled names match without regard to case: "WRITE" turns off "write". The element whose
    // name is a number is dropped alone, while a description that is not text leaves its tool in
    // the list.
    auto tools = cache.loadTools("notes", {"WRITE", "Delete"});
    ASSERT_TRUE(tools);
    // Sorted without regard to case; by plain byte order "Read" would come first.
    EXPECT_EQ(names(*tools), (std::vector<std::string>{"archive", "delete", "Read", "write"}));
    EXPECT_EQ(tools->at(0).summary, "");
    EXPECT_EQ(tools->at(3).summary, "Writes.");
    EXPECT_EQ(tools->at(1).enabled, false);
    EXPECT_EQ(tools->at(2).enabled, true);
    EXPECT_EQ(tools->at(3).enabled, false);
    // Loading the same file again gives the tool another id, so an id cannot be used to find a
    // tool after a reload.
    EXPECT_NE(cache.loadTools("notes", {})->at(0).id(), tools->at(0).id());
}

TEST_F(ToolSchemaCacheTest, NothingUsableCached) {
    struct Case {
        const char* description;
        std::optional<std::string> text;
        // None means that loadTools returns nothing at all, which differs from 0, a cached list
        // that is empty.
        std::optional<std::size_t> count;
    };
    const Case cases[] = {
        {"no file", std::nullopt, std::nullopt},
        {"not JSON", "[{", std::nullopt},
        {"an object", R"({"name":"a"})", std::nullopt},
        {"an element that is not an object", R"([{"name":"a"},3])", std::nullopt},
        {"an empty array", "[]", 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // Clears what the row before left; removing a file that does not exist is no error.
        fs::remove(cache.fileURL("notes"));
        if (row.text) cacheText("notes", *row.text);
        auto tools = cache.loadTools("notes", {});
        EXPECT_EQ(tools.has_value(), row.count.has_value());
        if (tools && row.count) {
            EXPECT_EQ(tools->size(), *row.count);
        }
    }
}

// What each name's file lists after a rename among other stored servers:
// the tools' names, or none when nothing is cached under the name.
TEST_F(ToolSchemaCacheTest, ARenamedServerTakesItsToolsAlong) {
    using Listed = std::optional<std::vector<std::string>>;
    struct Case {
        const char* description;
        std::vector<std::pair<std::string, std::string>> cachedBefore; // name, tool
        std::string from;
        std::string to;
        // The names of the other stored servers, compared by the file they lead to: "old" protects
        // old.json, the file of "Old".
        std::vector<std::string> others;
        std::vector<std::pair<std::string, Listed>> expected;
    };
    // In the last row "Old" and "OLD" both lead to old.json, so a move that cleared the target or
    // removed the source would lose the list.
    const Case cases[] = {
        {"moves the list", {{"Old", "own"}}, "Old", "New", {}, {{"old", std::nullopt}, {"new", Listed{{"own"}}}}},
        {"clears what an earlier server left under the new name", {{"New", "earlier"}}, "Old", "New", {},
         {{"old", std::nullopt}, {"new", std::nullopt}}},
        {"replaces what an earlier server left under the new name", {{"Old", "own"}, {"New", "earlier"}}, "Old",
         "New", {}, {{"old", std::nullopt}, {"new", Listed{{"own"}}}}},
        {"copies when another server still shares the old file", {{"Old", "own"}}, "Old", "New", {"old"},
         {{"old", Listed{{"own"}}}, {"new", Listed{{"own"}}}}},
        {"leaves the new file to the server that shares it", {{"Old", "own"}, {"New", "theirs"}}, "Old", "New",
         {"new"}, {{"old", std::nullopt}, {"new", Listed{{"theirs"}}}}},
        {"a change of letter case keeps the file", {{"Old", "own"}}, "Old", "OLD", {}, {{"old", Listed{{"own"}}}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // Each row starts with an empty cache, as the rows reuse the same server names.
        fs::remove_all(root.path() / "cache");
        for (const auto& [name, tool] : row.cachedBefore) cache.save(name, {json{{"name", tool}}});
        cache.followRename(row.from, row.to, row.others);
        for (const auto& [name, listed] : row.expected) {
            SCOPED_TRACE(name);
            const auto tools = cache.loadTools(name, {});
            EXPECT_EQ(tools ? Listed(names(*tools)) : std::nullopt, listed);
        }
    }
}

TEST_F(ToolSchemaCacheTest, ARemovedServerTakesItsToolsAlongUnlessAnotherSharesTheFile) {
    cache.save("Notes", {json{{"name", "search"}}});
    // Neither notes-2.json nor team-notes.json is notes.json, so a similar name does not keep the
    // file.
    cache.forget("Notes", {"notes-2", "Team Notes"});
    EXPECT_EQ(cache.loadTools("Notes", {}), std::nullopt);

    cache.save("Team Notes", {json{{"name", "search"}}});
    cache.forget("Team Notes", {"team-notes"});
    EXPECT_TRUE(cache.loadTools("team-notes", {})) << "the file is the remaining server's too";
}

} // namespace
} // namespace velmo
