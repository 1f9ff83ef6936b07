/*
 * Checks how the server names in a client's own files are compared with the names recorded at its
 * last sync, and how the difference is worded. Most tests write a client file below a temporary
 * home and pass the deployed names by hand: a name only in the file counts as added, a name only
 * in the record as removed, and the router entry as neither. The last test takes the names from
 * ClientSyncMetadataService instead, so that detecting a change and describing it are tried
 * together.
 */
#include "adapters/ClientDriftDiff.h"

#include "adapters/ClientSyncMetadataService.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

namespace velmo {
namespace {

using Names = std::vector<std::string>;

// The noun goes with the added part only: one is "server", more are "servers", and the removed
// part is a bare count. A diff with no names still gets a sentence.
TEST(ClientDriftDiffTest, Summaries) {
    const std::vector<std::pair<ClientDriftDiff, std::string>> cases = {
        {{{"a"}, {}}, "1 server added outside Velmo"},
        {{{"a", "b"}, {"c"}}, "2 servers added \u00B7 1 removed outside Velmo"},
        {{{}, {"a", "b", "c"}}, "3 removed outside Velmo"},
        {{{}, {}}, "Changed outside Velmo"},
    };
    for (const auto& [diff, summary] : cases) {
        SCOPED_TRACE(summary);
        EXPECT_EQ(diff.summary(), summary);
    }
}

class ClientDriftDiffFileTest : public ::testing::Test {
protected:
    // Passing the temporary home keeps the lookup away from the real client files of whoever runs
    // the tests.
    ClientDriftDiff compute(const std::string& client, const Names& deployed) const {
        return ClientDriftDiff::compute(client, deployed, home.path());
    }

    testing::TemporaryDirectory home;
};

// `files` is on both sides and cancels out. The added names come back sorted, alpha before zeta,
// although the file lists zeta first.
TEST_F(ClientDriftDiffFileTest, NamesAddedAndRemovedSinceTheRecordedSync) {
    testing::writeFile(home / ".cursor/mcp.json", R"({"mcpServers": {
        "zeta": {}, "files": {}, "alpha": {}, "velmo-router": {}}})");
    EXPECT_EQ(compute("Cursor", {"files", "gone", "old"}),
              (ClientDriftDiff{{"alpha", "zeta"}, {"gone", "old"}}));
}

// Tried both ways: recorded but gone from the file, then in the file but never recorded.
TEST_F(ClientDriftDiffFileTest, TheRouterEntryIsNeverReported) {
    testing::writeFile(home / ".cursor/mcp.json", R"({"mcpServers": {"files": {}}})");
    EXPECT_EQ(compute("Cursor", {"files", "velmo-router"}), ClientDriftDiff{});
    testing::writeFile(home / ".cursor/mcp.json", R"({"mcpServers": {"files": {}, "velmo-router": {}}})");
    EXPECT_EQ(compute("Cursor", {"files"}), ClientDriftDiff{});
}

TEST_F(ClientDriftDiffFileTest, ReadsEachClientInItsOwnFormat) {
    testing::writeFile(home / ".codex/config.toml", "[mcp_servers.files]\ncommand = \"npx\"\n");
    EXPECT_EQ(compute("OpenAI Codex", {}), (ClientDriftDiff{{"files"}, {}}));
}

// The files together hold a and b, and a was deployed, so b is added. Reading only the first file
// would give an empty diff.
TEST_F(ClientDriftDiffFileTest, JoinsTheNamesOfEveryFileOfTheClient) {
    testing::writeFile(home / ".gemini/antigravity/mcp_config.json", R"({"mcpServers": {"a": {}}})");
    testing::writeFile(home / ".gemini/projects/p/mcp_config.json", R"({"mcpServers": {"b": {}}})");
    EXPECT_EQ(compute("Antigravity", {"a"}), (ClientDriftDiff{{"b"}, {}}));
}

// A file that is there but cannot be read says so, instead of counting
// every deployed server as removed.
TEST_F(ClientDriftDiffFileTest, AFileThatCannotBeReadSaysWhy) {
    const auto file = home / ".cursor/mcp.json";
    const struct {
        const char* name;
        std::function<void()> place;
        std::string summary;
    } rows[] = {
        {"a named pipe",
         [&] {
             std::filesystem::create_directories(file.parent_path());
             // A failed ASSERT in here leaves only the lambda; the row's checks still run.
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         },
         "Could not read " + file.string() + ": Is a named pipe, not a regular file"},
        {"text that is not UTF-8", [&] { testing::writeFile(file, "{\"mcpServers\": {\"caf\xE9\": {}}}"); },
         file.string() + " is not UTF-8 text; it was left as it is"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the previous row's file, so that the text row does not meet the pipe. On the
        // first row there is nothing to remove, which is not an error.
        std::filesystem::remove(file);
        row.place();
        const auto diff = compute("Cursor", {"a", "b", "c", "d", "e"});
        EXPECT_EQ(diff, (ClientDriftDiff{{}, {}, row.summary}));
        EXPECT_EQ(diff.summary(), row.summary);
        EXPECT_TRUE(diff.hasDetail());
    }
}

// Names are matched exactly. The unknown ones give an empty diff rather than b as removed, while
// "Devin Desktop" reads the very file written here.
TEST_F(ClientDriftDiffFileTest, AnUnknownOrAliasedNameHasNoDescriptor) {
    testing::writeFile(home / ".codeium/windsurf/mcp_config.json", R"({"mcpServers": {"a": {}}})");
    EXPECT_EQ(compute("Windsurf", {"b"}), ClientDriftDiff{});
    EXPECT_EQ(compute("cursor", {"b"}), ClientDriftDiff{});
    EXPECT_EQ(compute("Devin Desktop", {"b"}), (ClientDriftDiff{{"a"}, {"b"}}));
}

TEST_F(ClientDriftDiffFileTest, TheDriftCheckReportsOnlyServersChangedOutsideVelmo) {
    const ClientSyncMetadataService metadata(home / ".corvane");
    const auto file = home / ".cursor/mcp.json";
    testing::writeFile(file, R"({"mcpServers": {"files": {"command": "npx"}, "velmo-router": {}}})");
    metadata.recordSuccessfulSync("Cursor", file, 1);

    // Same servers in another order, with a comment and new spacing: the bytes differ, yet no
    // client may be reported as changed.
    testing::writeFile(file, "{\n    // tidied up\n    \"mcpServers\": {\n        \"velmo-router\": {},\n"
                             "        \"files\": {\"command\": \"npx\"}\n    }\n}\n");
    EXPECT_TRUE(metadata.adoptMissingBaselines().empty());
    EXPECT_TRUE(metadata.externallyChangedClients().empty());

    testing::writeFile(file, R"({"mcpServers": {"files": {"command": "npx"}, "velmo-router": {},
        "mine": {"command": "uvx"}}})");
    ASSERT_EQ(metadata.externallyChangedClients(), std::set<std::string>{"Cursor"});
    // The sync was recorded before `mine` was added, so that is the one name the record lacks.
    const auto diff = compute("Cursor", metadata.load().at("Cursor").deployedServerNames);
    EXPECT_EQ(diff.summary(), "1 server added outside Velmo");
}

} // namespace
} // namespace velmo
