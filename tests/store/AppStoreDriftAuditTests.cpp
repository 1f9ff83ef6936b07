/*
 * Checks how the store notices that a client's file no longer matches what was recorded at its
 * last sync, and how it tells the user. A test writes a client file and a sync record, edits one
 * of them behind the store's back, then runs the audit on the manual runtime and reads the changed
 * set, the diffs and the activity. The first test goes through a real preview and apply, while the
 * others put the record in place directly. The later ones cover the record file itself and the
 * matching of client names.
 */
#include "ClientSyncTestFixture.h"

#include "adapters/ClientSyncMetadataService.h"
#include "platform/Paths.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string changeTitle = "External configuration change detected";

// Counting by title leaves out whatever else the sync or the audit has logged.
std::size_t changeEvents(const AppStore& store)
{
    return static_cast<std::size_t>(std::count_if(store.activity().begin(), store.activity().end(),
                                                   [](const ActivityEvent& event) { return event.title == changeTitle; }));
}

// Edits the servers member of a JSON client file as a user would.
void editServers(const fs::path& file, const std::function<void(json&)>& edit)
{
    // The file is parsed and written anew, so its formatting may change along with the edit. A
    // missing servers member would be created as null by the index operator.
    auto document = json::parse(testing::readFile(file));
    edit(document["mcpServers"]);
    testing::writeFile(file, document.dump(2));
}

json entry(std::string command, std::vector<std::string> arguments = {})
{
    // The pairs become an object, and an empty argument list is still written as an empty array.
    return {{"command", std::move(command)}, {"args", std::move(arguments)}};
}

class DriftAuditTest : public StoreTest {
protected:
    fs::path root() const { return home.path() / ".corvane"; }
    fs::path cursorFile() const { return Paths::cursorConfiguration(home.path()); }

    // Cursor's file holding the servers, recorded as just synced.
    void recordSyncedCursor(const std::vector<std::string>& servers)
    {
        json file = {{"mcpServers", json::object()}};
        for (const auto& name : servers)
            file["mcpServers"][name] = entry("/opt/tools/" + name);
        testing::writeFile(cursorFile(), file.dump(2));
        // The file has to be written first: the call gets only its path, and the tests count on
        // the record describing the servers just written.
        ClientSyncMetadataService(root()).recordSuccessfulSync("Cursor", cursorFile(), 0);
    }

    // The audit runs as a queued job, so nothing can be checked until the runtime is idle.
    void audit()
    {
        store->auditClientConfigurationChanges();
        fakes.runtime.runUntilIdle();
    }
};

class DriftAfterSyncTest : public ClientSyncTest {};

TEST_F(DriftAfterSyncTest, AServerAddedByHandIsReportedOnceAndItsSyncOnlyOpensThePreview) {
    const auto& client = syncedClient("Claude Desktop");
    prepareClient(client, {server("alpha")});
    previewAndApply(client);
    run();
    // Monitoring begins only after the sync has finished, so the state it compares with is the one
    // just written.
    store->startDriftMonitoring();

    editServers(clientFile(client), [](json& servers) { servers["hand-added"] = entry("/usr/bin/true"); });
    const auto edited = testing::readFile(clientFile(client));
    // One whole interval makes the periodic check due, and run then carries it out.
    fakes.runtime.advance(AppStore::driftInterval);
    run();
    ASSERT_EQ(changeEvents(*store), 1u);
    const auto& event = store->activity().front();
    EXPECT_EQ(event.title, changeTitle);
    EXPECT_EQ(event.detail, "1 server added outside Velmo. Review before syncing again.");
    EXPECT_EQ(event.symbol, "exclamationmark.arrow.triangle.2.circlepath");
    EXPECT_EQ(store->externallyChangedClients(), std::set<std::string>{"Claude Desktop"});
    ASSERT_TRUE(store->clientDriftDiffs().contains("Claude Desktop"));
    EXPECT_EQ(store->clientDriftDiffs().at("Claude Desktop").added, std::vector<std::string>{"hand-added"});
    // This lookup ignores case, unlike lastSuccessfulSync further down.
    EXPECT_EQ(store->driftSummary("claude desktop"), "1 server added outside Velmo");
    EXPECT_TRUE(store->isClientExternallyChanged("Claude Desktop"));

    fakes.runtime.advance(AppStore::driftInterval);
    run();
    EXPECT_EQ(changeEvents(*store), 1u) << "a client that stays changed is logged once";

    // The notice is set by the call itself, before finishAction lets the queued work build the
    // preview.
    store->syncClient("Claude Desktop");
    EXPECT_EQ(store->workspaceNotice(), "Claude Desktop changed outside Velmo. Review the diff before applying.");
    EXPECT_EQ(store->workspaceWarning(), std::nullopt);
    finishAction();
    EXPECT_TRUE(showsPreview(client));
    EXPECT_EQ(testing::readFile(clientFile(client)), edited) << "nothing is written over the user's edit";
    // The one backup comes from the first apply; opening the preview adds none.
    EXPECT_EQ(backups(client).size(), 1u);

    // Applying the reviewed preview takes the client out of the changed set.
    store->applyClientPreview("Claude Desktop");
    finishAction();
    EXPECT_FALSE(store->isClientExternallyChanged("Claude Desktop"));
}

TEST_F(DriftAuditTest, AnEditThatAddsOrRemovesNoServerIsNamedWithoutADiff) {
    recordSyncedCursor({"alpha"});
    // The name stays and only the arguments differ, so the file counts as changed while there is
    // no added or removed name to list. The detail then falls back to naming the client.
    editServers(cursorFile(), [](json& servers) { servers["alpha"]["args"] = {"--verbose"}; });
    audit();
    EXPECT_EQ(store->externallyChangedClients(), std::set<std::string>{"Cursor"});
    EXPECT_TRUE(store->clientDriftDiffs().empty());
    EXPECT_EQ(store->driftSummary("Cursor"), std::nullopt);
    ASSERT_EQ(changeEvents(*store), 1u);
    EXPECT_EQ(store->activity().front().detail, "Cursor changed outside Velmo. Review before syncing again.");

    // Back as recorded it leaves the set; changed again, it is logged again.
    editServers(cursorFile(), [](json& servers) { servers["alpha"] = entry("/opt/tools/alpha"); });
    audit();
    EXPECT_TRUE(store->externallyChangedClients().empty());
    // Leaving the changed set logs nothing, so the count is still the one from the first edit.
    EXPECT_EQ(changeEvents(*store), 1u);
    // A file that is gone is read as holding no servers, so the one recorded name becomes "1
    // removed".
    fs::remove(cursorFile());
    audit();
    ASSERT_EQ(changeEvents(*store), 2u);
    EXPECT_EQ(store->activity().front().detail, "1 removed outside Velmo. Review before syncing again.")
        << "a deleted file has lost every server it had";
}

// A named pipe where the file belongs cannot be read: the row and the
// activity say so, rather than that every server was removed.
TEST_F(DriftAuditTest, AFileThatCannotBeReadIsReportedAsUnreadable) {
    // With five recorded names, taking the pipe for an empty file would show up as five removed
    // servers.
    recordSyncedCursor({"alpha", "beta", "gamma", "delta", "epsilon"});
    fs::remove(cursorFile());
    // A blocking open of a pipe for reading waits for a writer, so the kind of file has to be
    // checked before it is opened.
    ASSERT_EQ(::mkfifo(cursorFile().c_str(), 0600), 0);
    audit();
    ASSERT_EQ(store->externallyChangedClients(), std::set<std::string>{"Cursor"});
    const std::string unreadable = "Could not read " + cursorFile().string() + ": Is a named pipe, not a regular file";
    EXPECT_EQ(store->driftSummary("Cursor"), unreadable);
    ASSERT_EQ(changeEvents(*store), 1u);
    EXPECT_EQ(store->activity().front().detail, unreadable + ". Review before syncing again.");
}

TEST_F(DriftAuditTest, ARecordWithoutADigestAdoptsTheFileAsItsBaseline) {
    recordSyncedCursor({"alpha"});
    auto records = json::parse(testing::readFile(root() / "client-sync.json"));
    // The service keeps its records under payload. Without the digest there is nothing to compare
    // the file with.
    for (auto& record : records["payload"])
        record.erase("managedSectionDigest");
    testing::writeFile(root() / "client-sync.json", records.dump(2));
    // The edit comes after the record, so finding both names deployed below proves that the list
    // was taken from the file and not from the record.
    editServers(cursorFile(), [](json& servers) { servers["beta"] = entry("/opt/tools/beta"); });

    audit();
    EXPECT_TRUE(store->externallyChangedClients().empty());
    EXPECT_EQ(changeEvents(*store), 0u);
    ASSERT_TRUE(store->clientSyncRecords().contains("Cursor"));
    EXPECT_TRUE(store->clientSyncRecords().at("Cursor").managedSectionDigest);
    EXPECT_EQ(store->clientSyncRecords().at("Cursor").deployedServerNames, (std::vector<std::string>{"alpha", "beta"}));
}

TEST_F(DriftAuditTest, AnUnreadableRecordFileChangesNothingAndIsNotReported) {
    recordSyncedCursor({"alpha"});
    // The first audit loads the records into the store, so that there is something to keep when
    // the file turns unreadable.
    audit();
    const auto records = store->clientSyncRecords();
    ASSERT_FALSE(records.empty());
    testing::writeFile(root() / "client-sync.json", "{ not json");
    audit();
    EXPECT_EQ(store->clientSyncRecords(), records);
    EXPECT_FALSE(store->workspaceError());

    // The audit keeps the records it had, while the refresh replaces them with what it could read,
    // here nothing. Neither sets the workspace error.
    store->refreshClientSyncMetadata();
    fakes.runtime.runUntilIdle();
    EXPECT_TRUE(store->clientSyncRecords().empty()) << "the refresh counts it as no records";
    EXPECT_FALSE(store->workspaceError());
}

TEST_F(DriftAuditTest, TheRefreshReadsWindsurfAsDevinDesktopAndMarksTheRows) {
    // This is a bare array without the payload member, and the refresh reads it too.
    testing::writeFile(root() / "client-sync.json",
                       R"([{"clientName": "Windsurf", "configurationPath": "/nowhere", "lastResult": "Unwired",
                            "lastSuccessfulSyncAt": "2026-01-01T08:00:00Z", "deployedServerNames": [], "backupCount": 0}])");
    AgentClient row;
    row.name = "Devin Desktop";
    // The row starts as wired and current, so both states expected below can only come from the
    // record's "Unwired" result.
    row.state = ClientConnectionState::wired;
    row.syncState = ClientSyncState::current;
    store->setClients({row});
    store->refreshClientSyncMetadata();
    fakes.runtime.runUntilIdle();
    ASSERT_TRUE(store->clientSyncRecords().contains("Devin Desktop"));
    EXPECT_EQ(store->clients().front().state, ClientConnectionState::notWired);
    EXPECT_EQ(store->clients().front().syncState, ClientSyncState::pending);

    const auto synced = Dates::parseISO8601("2026-01-01T08:00:00Z");
    // The record is now filed under the newer name, so asking by the older one has to be
    // translated first.
    EXPECT_EQ(store->lastSuccessfulSync("Windsurf"), synced);
    EXPECT_EQ(store->lastSuccessfulSync("Devin Desktop"), synced);
    EXPECT_EQ(store->lastSuccessfulSync("devin desktop"), std::nullopt) << "the lookup is exact";
}

TEST_F(DriftAuditTest, AClientIsImportedByAnyOfItsNamesInAnyCase) {
    auto summary = store->workspaceSummary();
    // The lower-case entry needs both steps, the older name matched to the newer one and case
    // ignored. The last check shows that sharing a first word is not enough.
    summary.importedClients = {"windsurf", "Claude Desktop"};
    store->setWorkspaceSummary(summary);
    EXPECT_TRUE(store->isClientImported("Devin Desktop"));
    EXPECT_TRUE(store->isClientImported("Windsurf"));
    EXPECT_TRUE(store->isClientImported("CLAUDE DESKTOP"));
    EXPECT_FALSE(store->isClientImported("Claude Code"));
}

} // namespace
} // namespace velmo
