/*
 * Checks how attaching, detaching and relinking secrets rewrites the server definitions on disk,
 * along with the notices, events and sheets that go with it. A binding pairs a key's name with the
 * environment variable that receives it, while a reference is a bare variable name the server
 * expects. A typical test plants a server both as a stored definition and as a row, calls the
 * store, runs the queued jobs, and reads the definition back by id. The store refuses a second
 * change while one is in progress, so the queue has to be run between changes.
 */
#include "StoreTestFixture.h"

#include "workspace/CanonicalWorkspaceService.h"

#include <algorithm>

namespace velmo {
namespace {

using Bindings = std::vector<CanonicalSecretBinding>;
using Names = std::vector<std::string>;

// Bindings between secrets and servers: names only, in the workspace's
// server files; no keyring.
class StoreSecretServersTest : public StoreTest {
protected:
    // Builds a new service on each call, so a read reflects the files as they are at that moment.
    CanonicalWorkspaceService workspace() const
    {
        return CanonicalWorkspaceService(home.path() / ".corvane", home.path());
    }

    // Stores the server and shows it as an inventory row.
    CanonicalMCPServer stored(std::string name, Bindings bindings, Names references = {})
    {
        CanonicalMCPServer server;
        server.name = std::move(name);
        server.secretBindings = std::move(bindings);
        server.secretReferences = std::move(references);
        // The save takes the complete list, so the new server is appended to the ones already
        // stored; saving it alone would not keep the servers planted earlier in the same test.
        auto servers = workspace().loadServers();
        servers.push_back(server);
        workspace().saveServers(servers);
        // The row gets the definition's id. The store's actions are addressed by that id, and the
        // row and the definition would otherwise count as two different servers.
        MCPServer row(server.id);
        row.name = server.name;
        auto rows = store->servers();
        rows.push_back(row);
        store->setServers(rows);
        return server;
    }

    // Finds the server by id, which stays the same through a change. A miss is recorded as a
    // failure and a blank server is returned, so the remaining checks still run.
    CanonicalMCPServer reloaded(const UUID& id) const
    {
        for (const auto& server : workspace().loadServers()) {
            if (server.id == id)
                return server;
        }
        ADD_FAILURE() << "no stored server with the id";
        return {};
    }

    // Sets just the name. These operations work on names, so no value and no keyring are needed.
    static ManagedSecret secret(std::string name)
    {
        ManagedSecretFields fields;
        fields.environmentName = std::move(name);
        return ManagedSecret(std::move(fields));
    }

    // The newest event is at the front. At least one event must exist, and the reference should be
    // used before the store adds another.
    const ActivityEvent& lastEvent() const { return store->activity().front(); }
    // The newest event of that title: the discovery scan that opening the
    // attachment sheet starts may finish before or after the attachment.
    ActivityEvent eventTitled(const std::string& title) const {
        const auto& events = store->activity();
        const auto found = std::find_if(events.begin(), events.end(),
                                        [&](const ActivityEvent& event) { return event.title == title; });
        // A blank event stands in for a missing one, so the caller's comparison fails with a
        // readable message and the end iterator is not dereferenced.
        return found == events.end() ? ActivityEvent{} : *found;
    }
};

TEST_F(StoreSecretServersTest, AttachingNormalisesTheVariableAndKeepsOneBindingPerVariable)
{
    // The variable arrives with spaces and a line break and in lower case, and becomes
    // OPENAI_API_KEY. That equals the variable of the OLD_KEY binding when case is ignored, so the
    // new binding replaces it. The attach adds OPENAI_API_KEY to the references, where the exact
    // duplicate collapses. Sorting by bytes puts B first and the lower-case spelling last.
    const auto server = stored("search", {{"OLD_KEY", "openai_api_key"}}, {"OPENAI_API_KEY", "openai_api_key", "B"});
    store->beginAttachingSecret(secret("NEW_KEY"));
    EXPECT_TRUE(store->showSecretAttachment());

    store->attachSecretToServer(secret("NEW_KEY"), server.id, "  openai_api_key\n");
    fakes.runtime.runUntilIdle();

    const auto saved = reloaded(server.id);
    EXPECT_EQ(saved.secretBindings, (Bindings{{"NEW_KEY", "OPENAI_API_KEY"}}));
    EXPECT_EQ(saved.secretReferences, (Names{"B", "OPENAI_API_KEY", "openai_api_key"}))
        << "sorted, exact duplicates gone, references differing in case kept";
    EXPECT_FALSE(store->showSecretAttachment());
    EXPECT_EQ(store->attachingSecret(), std::nullopt);
    EXPECT_EQ(store->workspaceNotice(), "NEW_KEY attached to search as OPENAI_API_KEY.");
    EXPECT_EQ(eventTitled("API key attached").detail, "NEW_KEY \u2192 search \u00B7 OPENAI_API_KEY");
    // The attach also brings the usage map up to date, without a separate refresh by the caller.
    EXPECT_EQ(store->keyUsageByName().at("NEW_KEY").front().serverName, "search");
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::pending) << "the clients' entries now lack the key";
}

TEST_F(StoreSecretServersTest, AttachingToAServerOnlyDiscoveredAdoptsIt)
{
    MCPServer row;
    row.name = "found-in-cursor";
    row.transport = "stdio";
    // The two spaces in a row matter: the command line is split on runs of blanks, so no empty
    // argument appears. The first word becomes the command and the other four the arguments.
    row.command = "npx -y  @acme/server --port 3";
    row.isDiscovered = true;
    // An inactive row must be adopted as a disabled server, so that attaching a key does not
    // switch it on.
    row.isActive = false;
    row.sourceClients = {"Cursor"};
    store->setServers({row});

    store->attachSecretToServer(secret("ACME_KEY"), row.id(), "ACME_TOKEN");
    fakes.runtime.runUntilIdle();

    // The new definition takes over the row's id, which is why it can be found by it here.
    const auto adopted = reloaded(row.id());
    EXPECT_EQ(adopted.name, "found-in-cursor");
    EXPECT_EQ(adopted.command, "npx");
    EXPECT_EQ(adopted.arguments, (Names{"-y", "@acme/server", "--port", "3"}));
    EXPECT_FALSE(adopted.enabled);
    EXPECT_EQ(adopted.sourceClients, Names{"Cursor"});
    EXPECT_EQ(adopted.secretBindings, (Bindings{{"ACME_KEY", "ACME_TOKEN"}}));
    EXPECT_EQ(adopted.secretReferences, Names{"ACME_TOKEN"});
}

TEST_F(StoreSecretServersTest, InvalidInputChangesNothing)
{
    const auto server = stored("search", {});
    // The old error is planted to show that the next two calls leave everything alone. A blank
    // variable and an unknown server id are both dropped silently, without even clearing the
    // message.
    store->setWorkspaceError(std::string("earlier"));
    store->attachSecretToServer(secret("KEY"), server.id, "   ");
    store->attachSecretToServer(secret("KEY"), UUID::generate(), "VAR");
    EXPECT_EQ(store->workspaceError(), "earlier");
    EXPECT_FALSE(store->isWorkspaceBusy());

    // A name no shell could export is refused with the sentence that says so.
    store->attachSecretToServer(secret("KEY"), server.id, "1KEY");
    EXPECT_EQ(store->workspaceError(), "1KEY is not a valid environment variable name.");
    EXPECT_FALSE(store->isWorkspaceBusy());
    // The name is checked before any work is queued, so a refused attach cannot leave a half-made
    // change or a busy store.
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 0u);
}

TEST_F(StoreSecretServersTest, DetachingOneUsageKeepsAReferenceAnotherBindingProvides)
{
    // Two keys feed the same variable here, and the third binding differs in case from its
    // reference. This separates removing a binding from removing the reference that goes with it.
    const auto server =
        stored("search", {{"OLD_KEY", "API_TOKEN"}, {"NEW_KEY", "API_TOKEN"}, {"LAST", "ONLY"}}, {"API_TOKEN", "only"});

    // Both the key and the variable have to match, and the key does so in any case. OLD_KEY goes,
    // while NEW_KEY still provides API_TOKEN, so that reference has to stay.
    store->detachSecretUsage({server.id, "search", "old_key", "API_TOKEN", "stdio"});
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(reloaded(server.id).secretBindings, (Bindings{{"NEW_KEY", "API_TOKEN"}, {"LAST", "ONLY"}}));
    EXPECT_EQ(reloaded(server.id).secretReferences, (Names{"API_TOKEN", "only"}))
        << "the reference stays only when a binding has exactly that variable";
    EXPECT_EQ(store->workspaceNotice(), "API_TOKEN detached from search.");
    EXPECT_EQ(lastEvent().detail, "API_TOKEN removed from search");
    EXPECT_EQ(lastEvent().symbol, "minus.circle");

    store->detachSecretUsage({server.id, "search", "LAST", "ONLY", "stdio"});
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(reloaded(server.id).secretReferences, Names{"API_TOKEN"})
        << "the last binding takes its reference along, in any case";

    // An unknown server id is reported when detaching, whereas an attach with one is ignored.
    store->detachSecretUsage({UUID::generate(), "gone", "LAST", "ONLY", "stdio"});
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->workspaceError(), "The canonical workspace does not contain any servers.");
}

TEST_F(StoreSecretServersTest, RelinkingPointsEveryUseOfTheMissingNameAtTheKey)
{
    // The three servers cover a key used in a binding, a name that is merely referenced, and one
    // with no connection to it that must come through unchanged.
    const auto bound = stored("bound", {{"OLD_KEY", "API_TOKEN"}});
    const auto referenced = stored("referenced", {}, {"old_key"});
    const auto untouched = stored("untouched", {{"OTHER", "OTHER"}}, {"OTHER"});
    store->beginResolvingMissingSecret("old_key");
    EXPECT_EQ(store->selection(), AppSection::secrets);
    EXPECT_EQ(store->resolvingMissingSecretName(), "old_key");

    // Both names are trimmed and upper-cased first. The bound server keeps its variable and gets
    // the new key. The server with the bare reference had no binding, so it gains one from NEW_KEY
    // to OLD_KEY, and its reference keeps the lower-case spelling.
    store->relinkMissingSecret(" old_key", "new_key ");
    fakes.runtime.runUntilIdle();

    EXPECT_EQ(reloaded(bound.id).secretBindings, (Bindings{{"NEW_KEY", "API_TOKEN"}}));
    EXPECT_EQ(reloaded(referenced.id).secretBindings, (Bindings{{"NEW_KEY", "OLD_KEY"}}));
    EXPECT_EQ(reloaded(referenced.id).secretReferences, Names{"old_key"});
    EXPECT_EQ(reloaded(untouched.id).secretBindings, (Bindings{{"OTHER", "OTHER"}}));
    EXPECT_FALSE(store->showMissingSecretResolver());
    EXPECT_EQ(store->resolvingMissingSecretName(), std::nullopt);
    EXPECT_EQ(store->workspaceNotice(), "OLD_KEY will now use NEW_KEY from keyring.");
    EXPECT_EQ(lastEvent().detail, "OLD_KEY relinked across 2 servers");

    // A name that no server uses is not an error: the relink completes and reports zero servers.
    store->relinkMissingSecret("NOWHERE", "NEW_KEY");
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(lastEvent().detail, "NOWHERE relinked across 0 servers");
}

TEST_F(StoreSecretServersTest, DetachingAMissingNameFromAllCountsTheServersThatUsedIt)
{
    // The missing name can appear as the key of a binding or as its variable. In the first server
    // the binding goes but VAR stays, since the server still expects that variable. In the second
    // both the binding and the reference carry the name, so both go.
    const auto asKey = stored("as-key", {{"GONE", "VAR"}}, {"VAR"});
    const auto asVariable = stored("as-variable", {{"OTHER", "gone"}}, {"GONE"});
    stored("unrelated", {{"OTHER", "OTHER"}});
    // Both previews are opened first because a preview drawn from the old definitions would be out
    // of date; the change has to close them.
    store->setShowCodexPreview(true);
    store->setShowClaudePreview(true);

    store->detachMissingSecretFromAll("gone");
    fakes.runtime.runUntilIdle();

    EXPECT_TRUE(reloaded(asKey.id).secretBindings.empty());
    EXPECT_EQ(reloaded(asKey.id).secretReferences, Names{"VAR"});
    EXPECT_TRUE(reloaded(asVariable.id).secretBindings.empty());
    EXPECT_TRUE(reloaded(asVariable.id).secretReferences.empty());
    EXPECT_EQ(store->workspaceNotice(), "GONE detached from 2 servers.");
    EXPECT_EQ(lastEvent().title, "Missing API key detached");
    EXPECT_EQ(lastEvent().detail, "GONE");
    EXPECT_FALSE(store->showCodexPreview());
    EXPECT_FALSE(store->showClaudePreview());

    // After the first detach, the first server has just the reference VAR and no binding. A
    // reference alone is enough to count as a use, and a count of one gets the singular word.
    store->detachMissingSecretFromAll("VAR");
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->workspaceNotice(), "VAR detached from 1 server.");
}

TEST_F(StoreSecretServersTest, AChangeWhileTheStoreIsBusyIsDropped)
{
    const auto server = stored("search", {{"KEY", "VAR"}}, {"VAR"});
    // The relink marks the store as busy before its job runs. The queue is deliberately not run
    // between the two calls, so the detach meets a busy store and is dropped, not postponed.
    store->relinkMissingSecret("KEY", "NEW_KEY");
    store->detachSecretUsage({server.id, "search", "KEY", "VAR", "stdio"});
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(reloaded(server.id).secretBindings, (Bindings{{"NEW_KEY", "VAR"}})) << "the detach came while busy";
}

TEST_F(StoreSecretServersTest, AddingAMissingSecretOpensTheEditorOverThePreviewOrOnTheKeysPage)
{
    const struct {
        const char* description;
        bool fromPreview;
        AppSection section;
    } rows[] = {
        {"from a preview: the preview stays, and its page", true, AppSection::clients},
        {"from elsewhere: the API Keys page", false, AppSection::secrets},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        // Both cases share one store, so the page is set again each time; otherwise the second
        // case would start from whatever the first left behind.
        store->setSelection(AppSection::clients);
        store->setShowCodexPreview(row.fromPreview);
        store->beginAddingMissingSecret("openai_key");
        EXPECT_EQ(store->showCodexPreview(), row.fromPreview);
        EXPECT_EQ(store->selection(), row.section);
        EXPECT_TRUE(store->showSecretEditor());
        EXPECT_EQ(store->editingSecret(), std::nullopt);
        // The name is passed to the editor as it was given. It is normalised when the secret is
        // saved, not here.
        EXPECT_EQ(store->prefilledSecretEnvironmentName(), "openai_key");
    }
}

} // namespace
} // namespace velmo
