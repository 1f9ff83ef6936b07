/*
 * Pins how per-client routing modes are kept in routing.json and how they choose the servers a
 * client receives. A mode is read from the file each time it matters: a client without a usable
 * "routed" entry counts as direct and gets the servers that are not router entries, while a routed
 * client gets the router entries alone. Reading is tolerant and falls back to direct, whereas a
 * failed write must reach the caller.
 */
#include "workspace/RoutingModeStore.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TemporaryDirectory;
using testing::writeFile;
using Modes = std::map<std::string, ClientRoutingMode>;

// The arguments decide whether an entry is a router; the command is the same for every server made
// here.
CanonicalMCPServer server(std::string name, std::vector<std::string> arguments = {}) {
    CanonicalMCPServer made;
    made.name = std::move(name);
    made.command = "/usr/bin/tool";
    made.arguments = std::move(arguments);
    return made;
}

// Keeps the order, so a comparison of names checks both which servers were chosen and their
// sequence.
std::vector<std::string> names(const std::vector<CanonicalMCPServer>& servers) {
    std::vector<std::string> result;
    for (const CanonicalMCPServer& each : servers)
        result.push_back(each.name);
    return result;
}

// Only the temporary directory exists at the start; the workspace folder inside it does not. Every
// call of store() builds a new object, so a result has to come from the file and not from what an
// earlier store object remembered.
class RoutingModeStoreTest : public ::testing::Test {
protected:
    fs::path root() const { return temporary / "workspace"; }
    fs::path file() const { return root() / "routing.json"; }
    RoutingModeStore store() const { return RoutingModeStore(root()); }
    TemporaryDirectory temporary;
};

TEST_F(RoutingModeStoreTest, ReadsOnlyKnownModesOfADecodableFile) {
    struct Row {
        std::string description;
        std::optional<std::string> text; // none: no file
        Modes expected;
    };
    // There are two degrees of damage. An unknown string such as "Routed" or "proxy" loses just
    // its own member, but a value that is no string at all makes the whole file count as empty,
    // including valid members beside it.
    const std::vector<Row> rows{
        {"no file", std::nullopt, {}},
        {"both modes", R"({"Cursor":"routed","Claude Code":"direct"})",
         {{"Claude Code", ClientRoutingMode::direct}, {"Cursor", ClientRoutingMode::routed}}},
        {"unknown and wrongly cased values dropped", R"({"Cursor":"Routed","Codex":"proxy","Claude Code":"routed"})",
         {{"Claude Code", ClientRoutingMode::routed}}},
        {"a number spoils the whole file", R"({"Cursor":"routed","Claude Code":1})", {}},
        {"null spoils the whole file", R"({"Cursor":"routed","Claude Code":null})", {}},
        {"not an object", R"(["routed"])", {}},
        {"not JSON", "routed", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        // Clears the previous row's file so that the row without one really has none; removing a
        // path that does not exist is no error.
        fs::remove(file());
        if (row.text)
            writeFile(file(), *row.text);
        EXPECT_EQ(store().modes(), row.expected);
    }
}

TEST_F(RoutingModeStoreTest, AnUnreadableFileMakesEveryClientDirect) {
    fs::create_directories(file()); // a folder where the file should be
    EXPECT_EQ(store().modes(), Modes{});
    // With no modes readable, Cursor is direct, so the entry with the --router argument is
    // withheld and only "a" remains.
    EXPECT_EQ(names(store().deploymentServers("Cursor", {server("a"), server("router", {"--router"})})),
              std::vector<std::string>{"a"});
}

TEST_F(RoutingModeStoreTest, SettingAModeRewritesTheWholeFileCompactAndPrivate) {
    struct Step {
        std::string description;
        std::optional<std::string> before; // none: no file
        ClientRoutingMode mode;
        std::string client;
        std::string after;
    };
    // Direct is the default and is stored by removing the member, which is why {"Cursor":"routed"}
    // becomes {}. Each write starts from what could be decoded: an unknown value disappears, and a
    // file spoiled by a number is replaced by the new member alone. Other clients' explicit direct
    // entries survive.
    const std::vector<Step> steps{
        {"direct without a file writes an empty object", std::nullopt, ClientRoutingMode::direct, "Cursor", "{}"},
        {"routed adds the member", "{}", ClientRoutingMode::routed, "Cursor", R"({"Cursor":"routed"})"},
        {"direct removes the member and keeps stored direct members",
         R"({"Cursor":"routed","Claude Code":"direct"})", ClientRoutingMode::direct, "Cursor",
         R"({"Claude Code":"direct"})"},
        {"unknown values are gone after a write", R"({"Codex":"Routed"})", ClientRoutingMode::routed,
         "Devin Desktop", R"({"Devin Desktop":"routed"})"},
        {"an undecodable file is replaced", R"({"Cursor":"routed","Codex":7})", ClientRoutingMode::routed,
         "Claude Code", R"({"Claude Code":"routed"})"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.description);
        // Removes the folder as well, so the step without a file also shows that setMode creates
        // the workspace folder.
        fs::remove_all(root());
        if (step.before)
            writeFile(file(), *step.before);
        store().setMode(step.mode, step.client);
        EXPECT_EQ(readFile(file()), step.after);
        struct stat status {};
        ASSERT_EQ(::stat(file().c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
}

TEST_F(RoutingModeStoreTest, AFailedWriteIsReported) {
    writeFile(root(), "a file where the workspace folder should be");
    // A plain file blocks the folder's path, so routing.json cannot be created. The exception must
    // come out, and the blocking file must keep its content.
    EXPECT_ANY_THROW(store().setMode(ClientRoutingMode::routed, "Claude Code"));
    EXPECT_EQ(readFile(root()), "a file where the workspace folder should be");
}

TEST_F(RoutingModeStoreTest, DeploymentServersFollowTheClientsMode) {
    writeFile(file(), R"({"Cursor":"routed","Claude Code":"routed"})");
    // The router mark is an argument equal to --router at any position, as router-2 shows. A
    // longer argument such as --router-mode does not count, so "a" is an ordinary server.
    const std::vector<CanonicalMCPServer> withRouters{
        server("b"), server("router-1", {"--router"}), server("a", {"--router-mode"}),
        server("router-2", {"--verbose", "--router"})};
    const std::vector<CanonicalMCPServer> withoutRouter{server("b"), server("a", {"--router-mode"})};
    const std::vector<CanonicalMCPServer> onlyRouter{server("router-1", {"--router"})};
    struct Row {
        std::string description;
        std::string client;
        std::vector<CanonicalMCPServer> all;
        std::vector<std::string> expected;
    };
    // A routed client falls back to the full list when there is no router, since it would
    // otherwise receive nothing. A direct client has no such fallback and may end up with an empty
    // list. "Claude Desktop" and "cursor" are not in the file under exactly those names, so both
    // are direct.
    const std::vector<Row> rows{
        {"routed receives the router entries in order", "Cursor", withRouters, {"router-1", "router-2"}},
        {"routed without a router receives everything", "Cursor", withoutRouter, {"b", "a"}},
        {"direct never receives a router entry", "Claude Desktop", withRouters, {"b", "a"}},
        {"direct with only the router receives nothing", "Visual Studio Code", onlyRouter, {}},
        {"names match exactly", "cursor", withRouters, {"b", "a"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(names(store().deploymentServers(row.client, row.all)), row.expected);
    }
}

TEST(ClientRoutingModeTest, RawValuesMatchExactly) {
    EXPECT_EQ(rawValue(ClientRoutingMode::direct), "direct");
    EXPECT_EQ(rawValue(ClientRoutingMode::routed), "routed");
    EXPECT_EQ(clientRoutingMode("routed"), ClientRoutingMode::routed);
    EXPECT_EQ(clientRoutingMode("Direct"), std::nullopt);
}

} // namespace
} // namespace velmo
