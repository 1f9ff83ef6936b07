/*
 * Checks what remains of a client's JSON file when Velmo is taken out of it. EjectMerge::json
 * receives the text captured before the takeover, the text as it is now, the member that holds the
 * servers and the managed names; it returns the text to put back, or nothing. Captured servers
 * come from the first text, while other members and the entries that isAddedByUser accepts come
 * from the second. One test runs the merge inside the capture and restore sequence on disk, and
 * the others call it directly.
 */
#include "adapters/EjectMerge.h"

#include "adapters/JSONTopLevelSectionRewriter.h"
#include "workspace/OriginalConfiguration.h"
#include "TemporaryDirectory.h"
#include "workspace/JSONConfiguration.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace velmo {
namespace {

using nlohmann::json;

// An entry under this name counts as Velmo's whatever it contains.
const std::set<std::string> managedNames = {"github"};

// Client files may hold comments and trailing commas, which json::parse rejects by default, so the
// text is normalised first.
json parsedClientFile(const std::string& text) {
    return json::parse(JSONConfiguration::normalizedBytes(text, true));
}

// The tests also file these entries under unmanaged names, to show that they are recognised by
// their content.
const json launcherEntry = {{"command", "/home/u/.corvane/bin/velmo-worker"},
                            {"args", {"--launch-mcp", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}}};
const json routerEntry = {{"command", "/opt/velmo/velmo"}, {"args", {"--router"}}};

// What Velmo writes into a client file when it takes it over.
std::string takenOver(const std::string& text) {
    // The object passed in holds Velmo's entries alone, so servers the user had before can come
    // back only from the captured text.
    return JSONTopLevelSectionRewriter::replacingObject(
        "mcpServers", {{"github", launcherEntry}, {"velmo-router", routerEntry}}, text);
}

// The capture has to come before the takeover, since it records the text that restore later passes
// to the merge as the snapshot.
TEST(EjectMergeTest, UnwiringKeepsTheCapturedServersTheUsersServerAndTheUsersEdits) {
    testing::TemporaryDirectory home;
    const auto clientFile = home / ".cursor/mcp.json";
    const auto backups = home / ".corvane/backups/cursor";
    const std::string original =
        "{\n  // my setup\n  \"theme\": \"dark\",\n  \"mcpServers\": {\n    \"captured\": {\"command\": \"uvx\"},\n"
        "  },\n}\n";
    testing::writeFile(clientFile, original);
    OriginalConfiguration::capture(clientFile, backups, "json");

    // Velmo takes the file over; the user then adds a server and edits another member.
    std::string current = takenOver(original);
    json servers = parsedClientFile(current).at("mcpServers");
    servers["mine"] = {{"command", "node"}, {"args", {"mine.js"}}};
    current = JSONTopLevelSectionRewriter::replacingObject("mcpServers", servers, current);
    // The search text is six characters long with its quotes. Editing in place keeps the comment
    // and layout, which a parse and dump would lose.
    current.replace(current.find("\"dark\""), 6, "\"light\"");
    testing::writeFile(clientFile, current);

    OriginalConfiguration::restore(clientFile, backups, home.path(), [](const auto& snapshot, const std::string& now) {
        return EjectMerge::json(snapshot, now, "mcpServers", managedNames);
    });

    // Only the servers object is laid out anew, with args before command because nlohmann sorts
    // object keys. The comment and the trailing commas outside it survive.
    EXPECT_EQ(testing::readFile(clientFile),
              "{\n  // my setup\n  \"theme\": \"light\",\n  \"mcpServers\": {\n    \"captured\": {\n      "
              "\"command\": \"uvx\"\n    },\n    \"mine\": {\n      \"args\": [\n        \"mine.js\"\n      ],\n"
              "      \"command\": \"node\"\n    }\n  },\n}\n");
}

// An empty original means there was no file before the takeover; an empty expected means there is
// no text to put back.
struct MergeCase {
    const char* description;
    std::optional<std::string> original;
    std::string current;
    std::optional<std::string> expected;
};

// When the user changed nothing of substance, the original returns byte for byte. The first row
// shows that this is judged by parsed content, as its spacing and member order differ. If either
// text cannot be parsed, the original is returned as it was.
TEST(EjectMergeTest, MergesWhatTheUserDidSinceTheTakeover) {
    const std::string original = "{\"a\": 1, \"b\": [1, 2], \"mcpServers\": {\"kept\": {\"command\": \"old\"}}}";
    const std::string velmo = takenOver(original);
    const std::vector<MergeCase> cases = {
        {"only the spacing and order of other members changed", original,
         "{\n  \"b\": [1,2],\n  // moved\n  \"mcpServers\": " + parsedClientFile(velmo).at("mcpServers").dump() +
             ",\n  \"a\": 1\n}",
         original},
        {"no file before and only Velmo's entries now", std::nullopt, takenOver("{}"), std::nullopt},
        {"no file before and a member added since: it stays, with no servers", std::nullopt,
         takenOver("{\"x\": true}"), std::string("{\"x\": true,\n  \"mcpServers\": {}\n}")},
        {"a current file that no longer parses", original, "{\"mcpServers\": ", original},
        {"an original that does not parse", std::string("{oops"), takenOver("{}"), std::string("{oops")},
        {"a user entry named like a workspace server, and one starting the router, are dropped", original,
         JSONTopLevelSectionRewriter::replacingObject(
             "mcpServers",
             {{"github", {{"command", "gh-mcp"}}}, {"routed", {{"args", {"--router"}}}}, {"kept", {{"command", "new"}}}},
             original),
         original},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(EjectMerge::json(row.original, row.current, "mcpServers", managedNames), row.expected);
    }
}

TEST(EjectMergeTest, AFileCreatedByTheTakeoverKeepsTheUsersMembersAndServersOnly) {
    const std::string current = "{\"editor\": \"vim\", \"mcpServers\": {\"github\": " + launcherEntry.dump() +
                                ", \"mine\": {\"command\": \"node\"}}}";

    const auto merged = EjectMerge::json(std::nullopt, current, "mcpServers", managedNames);

    // Reading an empty optional is undefined behaviour, so the test must stop here if the merge
    // returned nothing.
    ASSERT_TRUE(merged);
    EXPECT_EQ(parsedClientFile(*merged),
              (json{{"editor", "vim"}, {"mcpServers", {{"mine", {{"command", "node"}}}}}}));
}

// For a name present in both texts the captured value wins: kept goes from new back to old. The
// entry mine has no captured value and is taken from the current text.
TEST(EjectMergeTest, ACapturedEntryKeepsItsCapturedValue) {
    const std::string original = "{\"servers\": {\"kept\": {\"command\": \"old\"}}}";
    const std::string current = "{\"servers\": {\"kept\": {\"command\": \"new\"}, \"mine\": {}}}";

    const auto merged = EjectMerge::json(original, current, "servers", managedNames);

    ASSERT_TRUE(merged);
    EXPECT_EQ(parsedClientFile(*merged).at("servers"),
              (json{{"kept", {{"command", "old"}}}, {"mine", json::object()}}));
}

TEST(EjectMergeTest, BytesThatAreNotUTF8InCommentsAreReplaced) {
    // The byte E9 alone is not valid UTF-8. It comes out as EF BF BD, the encoding of the
    // replacement character U+FFFD.
    const std::string current = "{\"mcpServers\": {\"mine\": {}}} // caf\xE9\n";

    const auto merged = EjectMerge::json(std::string("{}"), current, "mcpServers", managedNames);

    ASSERT_TRUE(merged);
    EXPECT_EQ(*merged, "{\"mcpServers\": {\n  \"mine\": {}\n}} // caf\xEF\xBF\xBD\n");
}

// Either the name or the content can mark an entry as Velmo's, but only an object's content is
// examined, so the bare string --router is the user's. The last row must also not throw, as
// nlohmann's dump does by default on invalid UTF-8.
TEST(EjectMergeTest, TellsTheUsersEntriesFromVelmos) {
    const std::vector<std::tuple<const char*, std::string, json, bool>> rows = {
        {"a workspace server's name", "github", json::object(), false},
        {"a launcher entry", "other", launcherEntry, false},
        {"a router entry", "router", routerEntry, false},
        {"an entry naming the worker", "w", {{"command", "velmo-worker"}}, false},
        {"a plain entry", "mine", {{"command", "node"}}, true},
        {"an array", "list", {1, 2}, true},
        {"a bare string", "text", "--router", true},
        {"text that is not UTF-8", "bad", {{"command", "\xFF--router"}}, true},
    };
    for (const auto& [description, name, entry, expected] : rows) {
        SCOPED_TRACE(description);
        EXPECT_EQ(EjectMerge::isAddedByUser(name, entry, managedNames), expected);
    }
}

} // namespace
} // namespace velmo
