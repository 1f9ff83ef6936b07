/*
 * Checks how the store routes a call by client name: which action starts, which preview slot is
 * used and which backup count is read. Codex, Claude Desktop and Claude Code have a slot each,
 * while the other clients share the generic slot, so there the name inside the preview decides.
 * Most tests put previews and rows straight into the store and only ask whether an action started.
 * The last test uses real files, because importing first and previewing afterwards depends on the
 * workspace's contents.
 */
#include "ClientSyncTestFixture.h"

#include "platform/Text.h"

namespace velmo {
namespace {

// Only the name is filled in, which is enough for tests about whose preview a slot holds.
ClientDeploymentPreview previewOf(std::string clientName)
{
    ClientDeploymentPreview preview;
    preview.clientName = std::move(clientName);
    return preview;
}

AgentClient row(std::string name, ClientConnectionState state)
{
    AgentClient client;
    client.name = std::move(name);
    client.state = state;
    // Any state but wired, notInstalled included, gives a pending sync state.
    client.syncState = state == ClientConnectionState::wired ? ClientSyncState::current : ClientSyncState::pending;
    return client;
}

class ClientDispatchTest : public StoreTest {
protected:
    // Whether the call started an action: the busy flag and one job.
    bool startsAction(const std::function<void()>& call)
    {
        // Compares with the count from before the call, so jobs already waiting do not matter.
        // Exactly one new job is required.
        const auto before = fakes.runtime.pendingBackgroundJobCount();
        call();
        // Has to be read before the runtime is drained, since finishing the action clears the busy
        // flag. Draining then lets the next call start from an idle store.
        const bool started = store->isWorkspaceBusy() && fakes.runtime.pendingBackgroundJobCount() == before + 1;
        fakes.runtime.runUntilIdle();
        return started;
    }
};

TEST_F(ClientDispatchTest, ANameWithoutAFamilyStartsNothing) {
    // "claude desktop" and "OPENAI CODEX" show that case counts. The empty name is refused like an
    // unknown one.
    for (const std::string name : {"Antigravity", "claude desktop", "OPENAI CODEX", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(startsAction([&] { store->previewClient(name); }));
        EXPECT_FALSE(startsAction([&] { store->syncClient(name); }));
        EXPECT_FALSE(startsAction([&] { store->restoreClient(name); }));
        EXPECT_FALSE(startsAction([&] { store->unwireClient(name); }));
        bool called = false;
        EXPECT_FALSE(startsAction([&] { store->importClient(name, [&] { called = true; }); }));
        // The completion callback is not called for a refused name, so a caller must not wait for
        // it.
        EXPECT_FALSE(called);
    }
    // The counterpart to the refusals: each known name, the older "Windsurf" among them, does
    // start an action even with no backup made. The false results above are thus due to the names.
    for (const std::string name : {"OpenAI Codex", "Claude Desktop", "Claude Code", "Cursor", "Visual Studio Code",
                                   "Devin Desktop", "Windsurf"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(startsAction([&] { store->restoreClient(name); }));
    }
}

TEST_F(ClientDispatchTest, ApplyActsOnlyOnThePreviewOfTheClientItNames) {
    store->setClaudePreview(previewOf("Claude Desktop"));
    store->setGenericClientPreview(previewOf("Visual Studio Code"));
    EXPECT_FALSE(startsAction([&] { store->applyClientPreview("OpenAI Codex"); })) << "Codex has no preview";
    // Cursor and Visual Studio Code share the generic slot, so a filled slot is not enough: its
    // clientName has to match.
    EXPECT_FALSE(startsAction([&] { store->applyClientPreview("Cursor"); })) << "the slot holds another client's";
    EXPECT_FALSE(startsAction([&] { store->applyClientPreview("Antigravity"); }));
    // The refused calls must leave the other previews in place, or the applies below would have
    // nothing to act on.
    EXPECT_TRUE(store->claudePreview());
    EXPECT_TRUE(startsAction([&] { store->applyClientPreview("Visual Studio Code"); }));
    EXPECT_TRUE(startsAction([&] { store->applyClientPreview("Claude Desktop"); }));
}

TEST_F(ClientDispatchTest, DismissClosesTheNamedClientsSlotAndItsSecurityFixMark) {
    // One dismissal: the name passed in, the client that carries the security fix mark and the
    // client whose preview fills the generic slot. The flags tell which slots are still open
    // afterwards.
    struct Case {
        std::string dismissed;
        std::string marker;
        std::string genericHolds;
        bool codexOpen, claudeOpen, claudeCodeOpen, genericOpen;
        std::optional<std::string> markerAfter;
    };
    // The mark goes only when a slot is closed and the mark names the dismissed client. Dismissing
    // Cursor while the slot holds Visual Studio Code closes nothing, so even a mark on Cursor
    // stays. Dismissing "Windsurf" closes a slot held by "Devin Desktop", but a mark on Cursor is
    // left alone.
    const std::vector<Case> cases{
        {"OpenAI Codex", "OpenAI Codex", "Cursor", false, true, true, true, std::nullopt},
        {"Claude Desktop", "Claude Code", "Cursor", true, false, true, true, "Claude Code"},
        {"Claude Code", "Claude Code", "Cursor", true, true, false, true, std::nullopt},
        {"Cursor", "Cursor", "Cursor", true, true, true, false, std::nullopt},
        {"Cursor", "Claude Code", "Cursor", true, true, true, false, "Claude Code"},
        {"Windsurf", "Cursor", "Devin Desktop", true, true, true, false, "Cursor"},
        {"Cursor", "Cursor", "Visual Studio Code", true, true, true, true, "Cursor"},
        {"Antigravity", "Antigravity", "Cursor", true, true, true, true, "Antigravity"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.dismissed + " with the mark on " + row.marker);
        // Every slot is filled again for each row, because the row before has closed one.
        store->setCodexPreview(CodexDeploymentPreview{});
        store->setShowCodexPreview(true);
        store->setClaudePreview(previewOf("Claude Desktop"));
        store->setShowClaudePreview(true);
        store->setClaudeCodePreview(previewOf("Claude Code"));
        store->setShowClaudeCodePreview(true);
        store->setGenericClientPreview(previewOf(row.genericHolds));
        store->setShowGenericClientPreview(true);
        store->setSecurityFixClientName(row.marker);

        store->dismissClientPreview(row.dismissed);
        // A slot counts as open only while it holds a preview and its sheet is shown.
        EXPECT_EQ(store->codexPreview().has_value() && store->showCodexPreview(), row.codexOpen);
        EXPECT_EQ(store->claudePreview().has_value() && store->showClaudePreview(), row.claudeOpen);
        EXPECT_EQ(store->claudeCodePreview().has_value() && store->showClaudeCodePreview(), row.claudeCodeOpen);
        EXPECT_EQ(store->genericClientPreview().has_value() && store->showGenericClientPreview(), row.genericOpen);
        EXPECT_EQ(store->securityFixClientName(), row.markerAfter);
    }
}

TEST_F(ClientDispatchTest, BackupCountsComeFromTheStoresCountsOnly) {
    // The Codex count lives in the workspace summary, so the summary is copied, changed and set
    // back whole.
    auto summary = store->workspaceSummary();
    summary.backupCount = 4;
    store->setWorkspaceSummary(summary);
    store->setClaudeBackupCount(2);
    store->setClaudeCodeBackupCount(3);
    store->setGenericClientBackupCounts({{"Cursor", 5}, {"Devin Desktop", 6}});
    // The generic counts are looked up by the exact name: "Windsurf" gives 0 although "Devin
    // Desktop" has 6. Names without an entry give 0 as well.
    const std::vector<std::pair<std::string, std::int64_t>> cases{
        {"OpenAI Codex", 4}, {"Claude Desktop", 2}, {"Claude Code", 3}, {"Cursor", 5},
        {"Devin Desktop", 6}, {"Windsurf", 0},      {"Visual Studio Code", 0}, {"Antigravity", 0},
    };
    for (const auto& [name, count] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(store->backupCount(name), count);
    }
}

TEST_F(ClientDispatchTest, TheWiringSwitchPausesAWiredClientAndPreviewsAnUnwiredOne) {
    store->setClients({row("Cursor", ClientConnectionState::wired), row("Antigravity", ClientConnectionState::notWired),
                       row("Visual Studio Code", ClientConnectionState::notInstalled)});
    store->setClientsSyncedSinceWorkspaceChange({"Cursor"});
    const auto cursor = store->clients()[0].id();

    // Pausing is done within the call and queues no job, so the new state can be read at once.
    EXPECT_FALSE(startsAction([&] { store->toggleWiring(cursor); }));
    EXPECT_EQ(store->clients()[0].state, ClientConnectionState::notWired);
    EXPECT_EQ(store->clients()[0].syncState, ClientSyncState::pending);
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::pending);
    // The paused client also leaves the set of clients synced since the last workspace change.
    EXPECT_TRUE(store->clientsSyncedSinceWorkspaceChange().empty());
    EXPECT_EQ(store->activity().front().title, "Cursor unwired");
    EXPECT_EQ(store->activity().front().detail, "Client sync paused");
    EXPECT_EQ(store->activity().front().symbol, "minus.circle");

    // Wiring takes a written file: the switch opens what would be written.
    const auto events = store->activity().size();
    EXPECT_TRUE(startsAction([&] { store->toggleWiring(cursor); }));
    // Opening the preview is not wiring: the row stays notWired until an apply has written the
    // file.
    EXPECT_EQ(store->clients()[0].state, ClientConnectionState::notWired);
    EXPECT_EQ(store->activity().size(), events) << "no \"wired\" event for a file not written";

    // A copy, not a reference, so that the comparison after the toggle is with the row as it was.
    const auto antigravity = store->clients()[1];
    EXPECT_FALSE(startsAction([&] { store->toggleWiring(antigravity.id()); }));
    EXPECT_EQ(store->clients()[1], antigravity) << "a client without a family is not wired by a flag";
    const auto missing = store->clients()[2];
    EXPECT_FALSE(startsAction([&] { store->toggleWiring(missing.id()); }));
    EXPECT_EQ(store->clients()[2], missing);
    // An id that belongs to no row is ignored.
    EXPECT_FALSE(startsAction([&] { store->toggleWiring(UUID::generate()); }));
}

class ClientPrimaryActionTest : public ClientSyncTest {};

TEST_F(ClientPrimaryActionTest, CodexAndTheClaudeClientsImportFirstAndPreviewAfterwards) {
    AgentClient codex = row("OpenAI Codex", ClientConnectionState::notWired);
    store->setClients({codex});
    // The single docs table is the 1 in the notice below. It also puts a server into the
    // workspace, which turns the next toggle from an import into a preview.
    testing::writeFile(home.path() / ".codex/config.toml", "[mcp_servers.docs]\ncommand = \"/opt/docs\"\n");
    store->toggleWiring(codex.id());
    finishAction();
    EXPECT_EQ(store->workspaceNotice(), "Imported 1 Codex servers into the canonical workspace.")
        << "an empty workspace imports Codex";
    run();
    // Puts the row back to notWired under the same id, so the second toggle starts from the same
    // state as the first and only the workspace differs.
    store->setClients({codex});
    store->toggleWiring(codex.id());
    finishAction();
    EXPECT_TRUE(store->showCodexPreview()) << "a workspace with servers previews Codex";

    for (const auto& name : {std::string("Claude Desktop"), std::string("Claude Code")}) {
        SCOPED_TRACE(name);
        const auto& client = syncedClient(name);
        testing::writeFile(clientFile(client), R"({"mcpServers": {"tool": {"command": "/opt/tool", "args": []}}})");
        auto summary = store->workspaceSummary();
        // Records the import in lower case only. The lookup compares exact spelling, so the client
        // still counts as not imported and the action imports again instead of previewing.
        summary.importedClients = {Text::lowercased(name)};
        store->setWorkspaceSummary(summary);
        const bool desktop = name == "Claude Desktop";
        desktop ? store->performClaudePrimaryAction() : store->performClaudeCodePrimaryAction();
        finishAction();
        EXPECT_FALSE(showsPreview(client)) << "another spelling is not an import of this client";
        EXPECT_TRUE(store->workspaceNotice()->starts_with("Imported ")) << *store->workspaceNotice();
        run();

        // The import has now recorded the name as the store spells it, which is what the preview
        // below depends on.
        ASSERT_TRUE(store->isClientImported(name));
        // The row is wired, yet the switch opens a preview here, where for Cursor it would pause
        // the client.
        const AgentClient wired = row(name, ClientConnectionState::wired);
        store->setClients({wired});
        store->toggleWiring(wired.id());
        finishAction();
        EXPECT_TRUE(showsPreview(client));
        run();
    }
}

} // namespace
} // namespace velmo
