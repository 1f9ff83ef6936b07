/*
 * Removes one server from the configuration files of several clients in a fake home folder and
 * checks what is left on disk. A removal takes the server's name, its id and the clients to
 * preserve: the name finds the entries in the files, the id finds the sign-in and the health
 * snapshot. The returned result lists the clients that were changed, then those whose files could
 * not be read. Each test builds its own machine, because a removal changes the files, backups and
 * records that later checks would see.
 */
#include "FakeLinuxMachine.h"
#include "adapters/ClientSyncMetadataService.h"
#include "adapters/JSONTopLevelSectionRewriter.h"
#include "discovery/ServerRemovalCleanup.h"
#include "mcp/ServerHealthSnapshotStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using Result = ServerRemovalCleanup::Result;

// The entry is spelled "GitHub", "github" and "GITHUB" at the top level and in two projects, so
// removing "github" has to ignore case and look inside each project. The comment and the trailing
// commas mean a strict JSON parser would refuse this text.
const std::string claudeCodeText = R"({
  "numStartups": 12,
  // the user's own note
  "mcpServers": {
    "GitHub": {"command": "npx", "args": ["-y", "@modelcontextprotocol/server-github"]},
    "keep": {"command": "keep-server"},
  },
  "projects": {
    "/home/ann/a": {"allowedTools": [], "mcpServers": {"github": {"command": "x"}}},
    "/home/ann/b": {"mcpServers": {"GITHUB": {"command": "y"}, "other": {"command": "z"}}},
    "/home/ann/c": {"mcpServers": {"unrelated": {"command": "u"}}},
    "/home/ann/d": "not an object"
  },
  "tipsHistory": {"a": 1}
}
)";
const std::string cursorText = "{\n\t\"mcpServers\": {\"github\": {\"url\": \"https://api.githubcopilot.com/mcp/\"}, "
                               "\"other\": {\"command\": \"o\"}},\n\t\"theme\": \"dark\"\n}\n";
// The servers sit under "servers" here, not "mcpServers", and "inputs" beside them has to survive
// the removal.
const std::string vscodeText = R"({"servers": {"github": {"type": "http", "url": "https://api.githubcopilot.com/mcp/"}},
 "inputs": []})";
// The entry is the only one in this file, so removing it leaves an empty object rather than no
// member.
const std::string devinText = R"({"mcpServers": {"github": {"serverUrl": "https://api.githubcopilot.com/mcp/"}}})";

// A fake home in which five client files are filled in before the test body runs. Most tests
// preserve Claude Desktop, since its broken file would otherwise appear among the unreadable ones.
struct CleanupMachine : testing::FakeLinuxMachine {
    fs::path root = home / ".corvane";
    std::vector<UUID> forgottenSignIns;

    CleanupMachine() {
        writePrivate(claudeCode(), claudeCodeText);
        // Not JSON at all: reading it would list Claude Desktop as unreachable.
        writePrivate(claudeDesktop(), "{ this is the user's own, broken file");
        writePrivate(cursor(), cursorText);
        writePrivate(visualStudioCode(), vscodeText);
        writePrivate(devinDesktop(), devinText);
    }

    // The mode is set to 0600 after writing, which lets a test check later that a rewritten file
    // is still private to its owner.
    void writePrivate(const fs::path& file, const std::string& text) const {
        write(file, text);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    }

    ServerRemovalCleanup cleanup() {
        ServerRemovalCleanup value;
        value.rootURL = root;
        value.home = home;
        // The callback only notes the id, so a test can see which sign-ins were dropped. It holds
        // a pointer to this machine, so the returned value must not outlive it.
        value.removeSignIn = [this](const UUID& id) { forgottenSignIns.push_back(id); };
        return value;
    }

    // The backed-up bytes of every client, by backup folder.
    std::map<std::string, std::vector<std::string>> backups() const {
        std::map<std::string, std::vector<std::string>> found;
        // Without a backup folder the map is empty, which is how the tests see that no client file
        // was saved.
        if (!fs::exists(root / "backups")) return found;
        for (const auto& folder : fs::directory_iterator(root / "backups")) {
            for (const auto& file : fs::directory_iterator(folder.path())) {
                if (file.path().filename().string().starts_with("config-"))
                    found[folder.path().filename().string()].push_back(testing::readFile(file.path()));
            }
        }
        return found;
    }
};

// Comments are accepted but trailing commas still throw, so parsing the rewritten Claude Code file
// also shows that its trailing commas are gone.
nlohmann::json parsed(const std::string& text) {
    return nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
}

fs::perms modeOf(const fs::path& file) { return fs::status(file).permissions() & fs::perms::mask; }

TEST(ServerRemovalCleanup, RemovesTheEntryFromEveryOtherClientFile) {
    CleanupMachine machine;
    const UUID id = UUID::generate();
    const Result result = machine.cleanup().removeEverywhere("github", id, {"Claude Desktop"});

    // The names come in the order of the client list, not sorted. The empty second list shows that
    // the preserved Claude Desktop file was not counted as unreadable.
    EXPECT_EQ(result, (Result{{"Claude Code", "Cursor", "Visual Studio Code", "Devin Desktop"}, {}}));
    EXPECT_EQ(machine.forgottenSignIns, std::vector<UUID>{id});
    EXPECT_EQ(testing::readFile(machine.claudeDesktop()), "{ this is the user's own, broken file");

    // Only the members that held the entry are rewritten, as a deployment would.
    nlohmann::json cursorServers = {{"other", {{"command", "o"}}}};
    // The expected bytes come from the same rewriter, so this checks which member is replaced and
    // by what value; the layout is left to the rewriter.
    EXPECT_EQ(testing::readFile(machine.cursor()),
              JSONTopLevelSectionRewriter::replacingObject("mcpServers", cursorServers, cursorText));
    EXPECT_EQ(testing::readFile(machine.devinDesktop()),
              JSONTopLevelSectionRewriter::replacingObject("mcpServers", nlohmann::json::object(), devinText));

    const std::string claudeCode = testing::readFile(machine.claudeCode());
    // Position 0 means the file still begins with these exact bytes, including the user's comment.
    // The next check does the same for the end of the file.
    EXPECT_EQ(claudeCode.find("{\n  \"numStartups\": 12,\n  // the user's own note\n  \"mcpServers\": "), 0u);
    EXPECT_NE(claudeCode.find("\n  \"tipsHistory\": {\"a\": 1}\n}\n"), std::string::npos);
    const nlohmann::json code = parsed(claudeCode);
    EXPECT_EQ(code.at("mcpServers"), (nlohmann::json{{"keep", {{"command", "keep-server"}}}}));
    // The project keeps an empty "mcpServers" and its other members; only the matching entry goes.
    EXPECT_EQ(code.at("projects").at("/home/ann/a").at("mcpServers"), nlohmann::json::object());
    EXPECT_EQ(code.at("projects").at("/home/ann/a").at("allowedTools"), nlohmann::json::array());
    EXPECT_EQ(code.at("projects").at("/home/ann/b").at("mcpServers"), (nlohmann::json{{"other", {{"command", "z"}}}}));
    EXPECT_EQ(code.at("projects").at("/home/ann/c").at("mcpServers"),
              (nlohmann::json{{"unrelated", {{"command", "u"}}}}));
    // A project whose value is not an object is passed over and does not stop the others from
    // being cleaned.
    EXPECT_EQ(code.at("projects").at("/home/ann/d"), "not an object");

    const nlohmann::json vscode = parsed(testing::readFile(machine.visualStudioCode()));
    EXPECT_EQ(vscode.at("servers"), nlohmann::json::object());
    EXPECT_EQ(vscode.at("inputs"), nlohmann::json::array());

    for (const fs::path& file : {machine.claudeCode(), machine.cursor(), machine.visualStudioCode(), machine.devinDesktop()}) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(modeOf(file), fs::perms::owner_read | fs::perms::owner_write);
    }
    // A timestamped backup of each file as it was, before it changed.
    const auto backups = machine.backups();
    EXPECT_EQ(backups.at("claude-code"), std::vector<std::string>{claudeCodeText});
    EXPECT_EQ(backups.at("cursor"), std::vector<std::string>{cursorText});
    EXPECT_EQ(backups.at("vscode"), std::vector<std::string>{vscodeText});
    // Devin Desktop's backups are filed under "windsurf", the other name by which that client is
    // known here.
    EXPECT_EQ(backups.at("windsurf"), std::vector<std::string>{devinText});
    EXPECT_EQ(backups.count("claude-desktop"), 0u);
}

TEST(ServerRemovalCleanup, TheClientsTheServerCameFromKeepTheirEntries) {
    struct Row {
        std::set<std::string> preserving;
        std::vector<std::string> removedFrom;
    };
    // The second row preserves Devin Desktop by the name "Windsurf", and the third shows that case
    // in the preserved names does not matter.
    const std::vector<Row> rows = {
        {{"Devin Desktop", "Claude Desktop"}, {"Claude Code", "Cursor", "Visual Studio Code"}},
        {{"Windsurf", "Claude Desktop"}, {"Claude Code", "Cursor", "Visual Studio Code"}},
        {{"devin DESKTOP", "claude desktop", "CURSOR"}, {"Claude Code", "Visual Studio Code"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(*row.preserving.begin());
        // A fresh machine for each row, because the previous removal has already emptied the
        // files.
        CleanupMachine machine;
        const Result result = machine.cleanup().removeEverywhere("github", UUID::generate(), row.preserving);
        EXPECT_EQ(result, (Result{row.removedFrom, {}}));
        EXPECT_EQ(testing::readFile(machine.devinDesktop()), devinText);
    }
    EXPECT_TRUE(ServerRemovalCleanup::containsClient("Windsurf", {"devin desktop"}));
    EXPECT_TRUE(ServerRemovalCleanup::containsClient("Devin Desktop", {"Windsurf"}));
    // Names in the set match in any case, as "devin desktop" did above, but here the name asked
    // about is lower-case and the link between the two names is not made.
    EXPECT_FALSE(ServerRemovalCleanup::containsClient("windsurf", {"Devin Desktop"}));
    EXPECT_FALSE(ServerRemovalCleanup::containsClient("Cursor", {}));
}

TEST(ServerRemovalCleanup, FilesThatCannotBeReadAreReportedAndLeftAlone) {
    CleanupMachine machine;
    // Three ways to be unreadable: valid JSON whose top level is not an object, text that is not
    // JSON, and JSON holding the byte 0xFF, which cannot occur in UTF-8.
    const std::string array = R"([{"mcpServers": {"github": {}}}])";
    const std::string notJSON = "servers: github";
    const std::string notUTF8 = "{\"mcpServers\": {\"github\": {\"command\": \"\xff\"}}}";
    machine.writePrivate(machine.cursor(), array);
    machine.writePrivate(machine.visualStudioCode(), notJSON);
    machine.writePrivate(machine.devinDesktop(), notUTF8);
    // A missing file is not an error: Claude Code appears in neither list, and the file is not
    // created.
    fs::remove(machine.claudeCode());

    const Result result = machine.cleanup().removeEverywhere("github", UUID::generate(), {"Claude Desktop"});
    EXPECT_EQ(result, (Result{{}, {"Cursor", "Visual Studio Code", "Devin Desktop"}}));
    EXPECT_EQ(testing::readFile(machine.cursor()), array);
    EXPECT_EQ(testing::readFile(machine.visualStudioCode()), notJSON);
    EXPECT_EQ(testing::readFile(machine.devinDesktop()), notUTF8);
    EXPECT_FALSE(fs::exists(machine.claudeCode()));
    EXPECT_TRUE(machine.backups().empty());
}

TEST(ServerRemovalCleanup, AFileWithoutTheEntryIsNotTouched) {
    CleanupMachine machine;
    const Result result = machine.cleanup().removeEverywhere("not-there", UUID::generate(), {"Claude Desktop"});
    EXPECT_EQ(result, Result{});
    EXPECT_EQ(testing::readFile(machine.cursor()), cursorText);
    EXPECT_EQ(testing::readFile(machine.claudeCode()), claudeCodeText);
    EXPECT_TRUE(machine.backups().empty());
}

TEST(ServerRemovalCleanup, TheSyncRecordIsTakenAgainSoDriftStaysQuiet) {
    CleanupMachine machine;
    const ClientSyncMetadataService metadata(machine.root);
    // Two clients get a record and the others none, so the checks below can tell a renewed record
    // from a newly made one.
    metadata.recordSuccessfulSync("Cursor", machine.cursor(), 0);
    metadata.recordUnwired("Devin Desktop", machine.devinDesktop(), 0);
    // Both files match their records at this point, so a change reported later could only come
    // from the removal.
    ASSERT_TRUE(metadata.externallyChangedClients().empty());

    machine.cleanup().removeEverywhere("github", UUID::generate(), {"Claude Desktop"});

    EXPECT_TRUE(metadata.externallyChangedClients().empty());
    const auto records = metadata.load();
    // Renewing a record keeps its outcome: "Verified" and "Unwired" both stay as they were.
    EXPECT_EQ(records.at("Cursor").lastResult, "Verified");
    EXPECT_EQ(records.at("Cursor").backupCount, 1);
    // The names are read from the file after the removal, so only "other" is left.
    EXPECT_EQ(records.at("Cursor").deployedServerNames, std::vector<std::string>{"other"});
    EXPECT_EQ(records.at("Devin Desktop").lastResult, "Unwired");
    // Clients never synced get no record from a clean-up.
    EXPECT_EQ(records.count("Claude Code"), 0u);
    EXPECT_EQ(records.count("Visual Studio Code"), 0u);
}

TEST(ServerRemovalCleanup, TheHealthSnapshotGoesAndOthersStay) {
    CleanupMachine machine;
    const UUID removed = UUID::generate();
    const UUID kept = UUID::generate();
    const ServerHealthSnapshotStore store(machine.root);
    ServerHealthSnapshot snapshot;
    snapshot.health = HealthState::healthy;
    snapshot.lastCheckedAt = Dates::wholeSeconds(std::chrono::system_clock::now());
    store.save(snapshot, removed);
    store.save(snapshot, kept);

    // The snapshots have equal contents and differ only by id, so the id decides which one goes.
    // Nothing is preserved here, and the result is not looked at.
    machine.cleanup().removeEverywhere("github", removed, {});
    const auto snapshots = store.load();
    EXPECT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots.count(kept), 1u);
}

TEST(ServerRemovalCleanup, AClientFileThatIsALinkIsChangedAtItsTarget) {
    CleanupMachine machine;
    const fs::path target = machine.home / "dotfiles/cursor-mcp.json";
    machine.writePrivate(target, cursorText);
    fs::remove(machine.cursor());
    fs::create_symlink(target, machine.cursor());

    // Every client but Cursor is preserved, so the result speaks of the linked file alone.
    const Result result = machine.cleanup().removeEverywhere("github", UUID::generate(),
                                                             {"Claude Desktop", "Claude Code", "Visual Studio Code",
                                                              "Devin Desktop"});
    EXPECT_EQ(result, (Result{{"Cursor"}, {}}));
    // Replacing the path itself would leave an ordinary file where the link was, and the target
    // would keep its old text. This check and the next one rule out both.
    EXPECT_TRUE(fs::is_symlink(machine.cursor()));
    EXPECT_EQ(parsed(testing::readFile(target)).at("mcpServers"), (nlohmann::json{{"other", {{"command", "o"}}}}));
}

} // namespace
} // namespace velmo
