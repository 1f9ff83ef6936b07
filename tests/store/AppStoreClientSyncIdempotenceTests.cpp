/*
 * Crosses a table of JSON clients with a table of starting file texts and checks, for each pair,
 * that a second sync has nothing left to do. Each round overwrites the client's file, syncs, takes
 * a preview and syncs again. The sync helper covers the difference between clients that write from
 * the sync itself and those that write when a preview is applied. The servers are saved once,
 * before the loops, so only the client and its file change from round to round.
 */
#include "ClientSyncTestFixture.h"

#include <filesystem>

namespace velmo {
namespace {

namespace fs = std::filesystem;

// The five JSON clients, each with its servers member.
struct JSONClient {
    SyncedClient client;
    std::string section;
};

const std::vector<JSONClient>& jsonClients()
{
    static const std::vector<JSONClient> clients{
        {{"Claude Desktop", ClientFamily::claudeDesktop, ".config/Claude/claude_desktop_config.json", "claude-desktop",
          "json", ""},
         "mcpServers"},
        {{"Claude Code", ClientFamily::claudeCode, ".claude.json", "claude-code", "json", ""}, "mcpServers"},
        {{"Cursor", ClientFamily::generic, ".cursor/mcp.json", "cursor", "json", ""}, "mcpServers"},
        {{"Visual Studio Code", ClientFamily::generic, ".config/Code/User/mcp.json", "vscode", "json", ""}, "servers"},
        {{"Devin Desktop", ClientFamily::generic, ".codeium/windsurf/mcp_config.json", "windsurf", "json", ""},
         "mcpServers"},
    };
    return clients;
}

struct FileShape {
    const char* description;
    // The user's file; "<S>" stands for the client's servers member.
    std::string text;
};

const std::vector<FileShape>& fileShapes()
{
    static const std::vector<FileShape> shapes{
        {"no servers member", "{\n  \"theme\": \"dark\"\n}\n"},
        {"comments", "{\n  // the user's own\n  \"theme\": \"dark\", /* kept */\n  \"fontSize\": 13 // last\n}\n"},
        {"CRLF", "{\r\n  \"theme\": \"dark\"\r\n}\r\n"},
        {"a byte order mark", "\xEF\xBB\xBF{\n  \"theme\": \"dark\"\n}\n"},
        {"no final newline", "{\n  \"theme\": \"dark\"\n}"},
        {"all of them, tab-indented", "\xEF\xBB\xBF{\r\n\t// mine\r\n\t\"theme\": \"dark\" // last\r\n}"},
        {"a one-line root", "{\"theme\": \"dark\"}"},
        {"an empty servers member, CRLF", "{\r\n  \"<S>\": {}\r\n}\r\n"},
    };
    return shapes;
}

// Replaces the first marker only and returns a text without one unchanged: with "servers", the
// member "<S>": {} becomes "servers": {}. The text is taken by value, so the shared table keeps
// its marker for the next client.
std::string withSection(std::string text, const std::string& section)
{
    if (const auto at = text.find("<S>"); at != std::string::npos)
        text.replace(at, 3, section);
    return text;
}

class ClientSyncIdempotenceTest : public ClientSyncTest {
protected:
    // Returns a reference to the store's own optional, so it shows whatever preview is there at
    // the moment of reading. Generic and Codex clients share one slot.
    const std::optional<ClientDeploymentPreview>& shownPreview(const SyncedClient& client) const
    {
        switch (client.family) {
        case ClientFamily::claudeDesktop:
            return store->claudePreview();
        case ClientFamily::claudeCode:
            return store->claudeCodePreview();
        case ClientFamily::generic:
        case ClientFamily::codex:
            return store->genericClientPreview();
        }
        // The cases above all return; this covers a value outside them, so control can't run off
        // the end.
        return store->genericClientPreview();
    }

    // A sync as the user starts it: the dedicated clients write at once,
    // the generic ones through the preview that their sync opens.
    void sync(const SyncedClient& client)
    {
        if (client.family == ClientFamily::generic) {
            previewAndApply(client);
        } else {
            store->syncClient(client.name);
            finishAction();
        }
        run();
    }
};

// A sync leaves the file exactly as the next preview renders it, so the
// preview right after says up to date and the next sync writes nothing.
TEST_F(ClientSyncIdempotenceTest, APreviewAfterASyncIsUpToDateAndASecondSyncWritesNothing)
{
    saveServers({server("alpha", {"--stdio"}), server("beta")});
    for (const auto& [client, section] : jsonClients()) {
        for (const auto& shape : fileShapes()) {
            SCOPED_TRACE(client.name + ", " + shape.description);
            const std::string userText = withSection(shape.text, section);
            testing::writeFile(clientFile(client), userText);

            sync(client);
            ASSERT_FALSE(store->workspaceError()) << *store->workspaceError();
            const std::string written = testing::readFile(clientFile(client));
            // Without this, a first sync that did nothing would pass the checks below.
            ASSERT_NE(written, userText) << "the first sync writes the servers";
            // A file that came with CRLF must have a carriage return before each line feed, the
            // added lines included; any other file must gain none.
            if (userText.find("\r\n") != std::string::npos) {
                for (std::size_t at = written.find('\n'); at != std::string::npos; at = written.find('\n', at + 1))
                    ASSERT_EQ(written[at - 1], '\r') << "a line feed alone at " << at;
            } else {
                EXPECT_EQ(written.find('\r'), std::string::npos);
            }
            // Taken after the first sync as the baseline: equal bytes alone wouldn't reveal a
            // rewrite with the same content.
            const auto writtenAt = fs::last_write_time(clientFile(client));
            const auto backupCount = backups(client).size();

            store->previewClient(client.name);
            finishAction();
            ASSERT_TRUE(shownPreview(client));
            EXPECT_EQ(shownPreview(client)->proposedText, shownPreview(client)->originalText);

            // Calls the store directly, since the sync helper would apply a preview for a generic
            // client, and here the plain request must find nothing to do.
            store->syncClient(client.name);
            finishAction();
            run();
            // Only the start is compared because Claude Code's notice goes on with "and verified".
            EXPECT_TRUE(store->workspaceNotice().value_or("").starts_with(client.name + " is already up to date"))
                << store->workspaceNotice().value_or("no notice");
            EXPECT_EQ(testing::readFile(clientFile(client)), written);
            EXPECT_EQ(fs::last_write_time(clientFile(client)), writtenAt);
            EXPECT_EQ(backups(client).size(), backupCount) << "no second backup";
        }
    }
}

} // namespace
} // namespace velmo
