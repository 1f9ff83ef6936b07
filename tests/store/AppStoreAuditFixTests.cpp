/*
 * Drives a real store through beginAuditFix and applyClientPreview on a Cursor file, then looks
 * for the token's value in the places it could end up: the client file, the keyring, the
 * workspace's server files and the error text. Each store call only starts an action, so
 * finishAction has to run before its result is read. The tests differ in where the value begins:
 * in the client entry alone, in the definition's environment or in a header. The last one sends a
 * header through an ordinary sync for contrast.
 */
#include "ClientSyncTestFixture.h"

#include "secrets/KeychainSecretStore.h"

#include <nlohmann/json.hpp>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The fix the audit page offers, from "Review Fix" to the applied preview,
// on a Cursor file that holds a token in plain text.
class AuditFixTest : public ClientSyncTest {
protected:
    void SetUp() override
    {
        ClientSyncTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to return as
        // well. The token then stays empty, which TearDown takes as nothing to remove.
        if (IsSkipped())
            return;
        token = uniqueKey("GITHUB_TOKEN");
    }
    void TearDown() override
    {
        if (!token.empty())
            KeychainSecretStore().remove(token);
    }

    const SyncedClient& cursor() const { return syncedClient("Cursor"); }
    void writeCursor(const json& servers) const
    {
        testing::writeFile(clientFile(cursor()), json{{"mcpServers", servers}}.dump(2));
    }
    json githubEntry() const
    {
        // The inner braces matter to nlohmann::json: a list of name and value pairs becomes an
        // object, as for env, while two bare strings become an array, as for args.
        return {{"command", "npx"},
                {"args", {"-y", "@modelcontextprotocol/server-github"}},
                {"env", {{token, value}}}};
    }
    std::string cursorText() const { return testing::readFile(clientFile(cursor())); }
    std::string everyServerFileText() const
    {
        std::string text;
        // Building the iterator throws when the servers folder does not exist, so call this only
        // after something has saved a server. Subfolders are not descended into.
        for (const auto& entry : fs::directory_iterator(root() / "servers"))
            text += testing::readFile(entry.path());
        return text;
    }

    // "Review Fix", then the sheet's apply button.
    void reviewAndApply()
    {
        // The ASSERT below returns from this helper only. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE so that a missing preview ends the test too.
        store->beginAuditFix("Cursor");
        finishAction();
        ASSERT_TRUE(showsPreview(cursor())) << store->workspaceError().value_or("no error");
        store->applyClientPreview("Cursor");
        finishAction();
    }

    std::string token;
    const std::string value = "ghp_" + std::string(36, 'Z');
};

TEST_F(AuditFixTest, TheFixMovesThePlainTextTokenIntoTheKeyringAndOutOfTheFile) {
    struct Case {
        std::string description;
        // The entry was imported once before the fix, without a sync.
        bool importedBefore;
    };
    const std::vector<Case> cases{
        {"an empty workspace", false},
        {"a workspace that imported the entry before", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // The rows share one home and one token name. Store, workspace folder and keyring entry
        // are all reset, or the second row would start from what the first one left.
        rebuildStore();
        fs::remove_all(root());
        KeychainSecretStore().remove(token);
        if (row.importedBefore) {
            writeCursor({{"github", githubEntry()}});
            store->importClient("Cursor");
            finishAction();
            ASSERT_FALSE(store->workspaceError()) << *store->workspaceError();
            // A new store has to find the imported server on disk instead of remembering it from
            // the import.
            rebuildStore();
        }
        writeCursor({{"github", githubEntry()}});

        ASSERT_NO_FATAL_FAILURE(reviewAndApply());
        ASSERT_FALSE(store->workspaceError()) << *store->workspaceError();
        EXPECT_EQ(cursorText().find(value), std::string::npos) << cursorText();
        EXPECT_EQ(KeychainSecretStore().value(token), value);
        const json entry = json::parse(cursorText())["mcpServers"]["github"];
        // Both elements are indexed below, and indexing a const json array past its end is
        // undefined, so the size is asserted first.
        ASSERT_EQ(entry["args"].size(), 2u) << entry.dump();
        EXPECT_EQ(entry["args"][0], "--launch-mcp") << "the launcher injects the key when Cursor starts the server";
        EXPECT_EQ(everyServerFileText().find(value), std::string::npos) << "the workspace keeps no plain copy";
        // The server the launcher starts asks the keyring for the key.
        const auto servers = workspace().loadServers();
        // The second launcher argument is the id of the server to start. It must match a
        // definition in the workspace, or the launcher would have nothing to look up.
        const auto launched = std::find_if(servers.begin(), servers.end(), [&](const CanonicalMCPServer& server) {
            return server.id.text() == entry["args"][1].get<std::string>();
        });
        ASSERT_NE(launched, servers.end());
        EXPECT_EQ(launched->keychainSecretNames(), std::vector<std::string>{token});
    }
}

// The workspace's own definition holds the key in its plain environment:
// the fix writes the launcher's entry without it, as every sync does.
TEST_F(AuditFixTest, AKeyInTheDefinitionsPlainEnvironmentNeverReachesTheFile) {
    CanonicalMCPServer plain = server("docs");
    // LOG_LEVEL is the control: it must survive in the written entry, which shows that the token
    // alone is taken out and not the whole environment.
    plain.environment = {{token, value}, {"LOG_LEVEL", "debug"}};
    saveServers({plain});
    writeCursor({{"docs", {{"command", "/opt/tools/server"}, {"args", json::array()}, {"env", {{token, value}}}}}});

    ASSERT_NO_FATAL_FAILURE(reviewAndApply());
    EXPECT_FALSE(store->workspaceError()) << *store->workspaceError();
    EXPECT_EQ(cursorText().find(value), std::string::npos) << cursorText();
    const json entry = json::parse(cursorText())["mcpServers"]["docs"];
    EXPECT_EQ(entry["args"][0], "--launch-mcp");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(entry["env"], (json{{"LOG_LEVEL", "debug"}}));
    EXPECT_EQ(KeychainSecretStore().value(token), value);
}

// The workspace's own definition holds the key in a plain header, which a
// remote entry carries, so the rewritten entry does too: the apply says so
// instead of reporting the client synced.
TEST_F(AuditFixTest, AFixThatLeavesAKeyInPlainTextSaysSoInsteadOfSucceeding) {
    CanonicalMCPServer plain = server("docs");
    // Without a command and with a URL the definition is a remote one, so there is no launcher
    // entry to hide the key behind.
    plain.command.clear();
    plain.transport = "streamable-http";
    plain.url = "https://docs.example/mcp";
    plain.headers = {{token, value}};
    saveServers({plain});
    const json entry = {{"url", plain.url}, {"headers", {{token, value}}}};
    const json byHand = {{"url", "https://docs.example/mcp?api_key=plain-query-4821"}};
    writeCursor({{"docs", entry}, {"query", byHand}});

    ASSERT_NO_FATAL_FAILURE(reviewAndApply());
    ASSERT_NE(cursorText().find(value), std::string::npos) << "the fixture leaves the value behind";
    ASSERT_TRUE(store->workspaceError());
    // Two entries hold a key, but the count is 1: the header in docs is counted and the api_key in
    // the query entry's URL is not.
    EXPECT_EQ(*store->workspaceError(), "Cursor still holds 1 plaintext credential the fix could not move: " + token +
                                            " in docs. Open How to Fix on the Security Audit page to remove it by hand.")
        << "the URL's key was left for the user to fix by hand and is not counted";
    EXPECT_NE(store->workspaceNotice().value_or(""), "Cursor is synced.");
    // The message may name the key but must not repeat its value.
    EXPECT_EQ(store->workspaceError()->find(value), std::string::npos);
}

// Uses the same plain header as the test above, but reaches the apply without beginAuditFix. The
// value is written just the same and no error follows, so the leftover check belongs to the
// audit's own apply.
TEST_F(AuditFixTest, AnOrdinarySyncIsNotJudgedByTheAudit) {
    CanonicalMCPServer plain = server("docs");
    plain.command.clear();
    plain.transport = "streamable-http";
    plain.url = "https://docs.example/mcp";
    plain.headers = {{token, value}};
    saveServers({plain});
    // Starting without servers proves that the value found at the end came from the workspace's
    // definition.
    writeCursor(json::object());
    previewAndApply(cursor());
    EXPECT_FALSE(store->workspaceError());
    EXPECT_NE(cursorText().find(value), std::string::npos);
}

} // namespace
} // namespace velmo
