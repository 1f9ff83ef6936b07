/*
 * Checks what the store's lists show for a given search text, selection and set of records. One
 * setup fills the store, and a table then runs many small cases against it, each reading one list
 * as plain names. The later tests turn to the lists the store keeps between reads: after each
 * change they compare the kept list with one computed afresh by ListFilters or
 * WorkspaceIssueBuilder. The last two check the revisions by which a caller learns which rows
 * changed, and when it has to read the whole list again.
 */
#include "StoreTestFixture.h"
#include "mcp/ServerFailureClassifier.h"
#include "store/ListFilters.h"
#include "workspace/WorkspaceIssueBuilder.h"

#include <functional>

namespace velmo {
namespace {

// These rows carry no source clients. Which clients hold a server therefore has to come from the
// discovered rows and the sync records.
MCPServer server(std::string name, std::string category, std::string command, bool isActive,
                 std::vector<std::pair<std::string, std::string>> tools = {})
{
    MCPServer row;
    row.name = std::move(name);
    row.category = std::move(category);
    row.command = std::move(command);
    row.isActive = isActive;
    for (auto& [toolName, summary] : tools) {
        MCPTool tool;
        tool.name = toolName;
        tool.summary = summary;
        row.tools.push_back(tool);
    }
    return row;
}

// Only the name and the source clients matter here, since the store uses these rows to find out
// which client files name a server.
MCPServer discovered(std::string name, std::vector<std::string> sourceClients)
{
    MCPServer row;
    row.name = std::move(name);
    row.isDiscovered = true;
    row.sourceClients = std::move(sourceClients);
    return row;
}

ManagedSecret secret(ManagedSecretFields fields)
{
    return ManagedSecret(std::move(fields));
}

ManagedPrompt prompt(ManagedPromptFields fields)
{
    return ManagedPrompt(std::move(fields));
}

// The choice has to be made at compile time: an ordinary if would compile both branches for every
// row type, and a secret is listed by displayName where the others have name.
template <class Row>
std::vector<std::string> names(const std::vector<Row>& rows)
{
    std::vector<std::string> names;
    for (const auto& row : rows) {
        if constexpr (std::is_same_v<Row, ManagedSecret>)
            names.push_back(row.displayName);
        else
            names.push_back(row.name);
    }
    return names;
}

// An empty optional becomes an empty list, so a single selected row can be compared in the same
// table as whole lists.
template <class Row>
std::vector<std::string> nameOf(const std::optional<Row>& row)
{
    return row ? names(std::vector<Row>{*row}) : std::vector<std::string>{};
}

// The default result stands for a sync that holds. "Unwired" marks an ejected client, whose
// deployed names no longer count.
ClientSyncRecord record(std::string client, std::vector<std::string> entries, std::string result = "Verified")
{
    ClientSyncRecord made;
    made.clientName = std::move(client);
    made.deployedServerNames = std::move(entries);
    made.lastResult = std::move(result);
    return made;
}

// One store state with every kind of row the filters look at.
class FiltersTest : public StoreTest {
protected:
    FiltersTest()
    {
        // Two rows test how the router's entry is recognised: velmo-router runs the worker with
        // --router, while "Router docs" merely has router in its name and --router-mode in its
        // command and must stay visible. Of the four visible rows Postgres is inactive, which
        // makes the active count 3.
        store->setServers({
            server("Filesystem", "Utility", "npx -y @modelcontextprotocol/server-filesystem", true,
                   {{"read_file", "Read a file"}}),
            server("Postgres", "Database", "uvx postgres-mcp", false, {{"query", "Run SQL queries"}}),
            server("velmo-router", "Utility", "/home/me/.corvane/bin/velmo-worker --router", true),
            server("GitHub", "Source Control", "https://api.githubcopilot.com/mcp/", true),
            server("Router docs", "Documentation", "npx router-docs --router-mode", true),
        });
        // Two rows differ only in the case of their name and share one client. Joined without
        // regard to case and with duplicates dropped, they give three clients and not four.
        store->setDiscoveredServers({
            discovered("Filesystem", {"Cursor", "Claude Code"}),
            discovered("filesystem", {"Claude Desktop", "Cursor"}),
            discovered("GitHub", {"Codex"}),
        });
        store->setManagedSecrets({
            secret({.displayName = "OpenAI", .environmentName = "OPENAI_API_KEY", .provider = SecretProvider::openAI}),
            secret({.displayName = "Gemini key", .environmentName = "GEMINI_API_KEY", .provider = SecretProvider::google,
                    .lifecycleEnvironment = SecretEnvironment::prod, .owner = "Ana"}),
            secret({.displayName = "Stripe", .environmentName = "STRIPE_KEY", .lifecycleEnvironment = SecretEnvironment::dev,
                    .purpose = "Payments", .billingLabel = "Team card", .allowedClients = {"Cursor"}}),
        });
        SecretProjectUsage usage;
        usage.projectName = "Storefront";
        usage.projectPath = "/Users/me/shop";
        // Usages are filed under the environment variable's name, so the third key is found by the
        // project's name or folder although the key itself holds neither.
        store->setProjectUsageByName({{"STRIPE_KEY", {usage}}});
        // Claude Desktop starts Postgres through the launcher; Cursor is
        // routed; Devin Desktop's record is of a file changed since; Codex's
        // of an eject.
        store->setClientSyncRecords({
            {"Claude Desktop", record("Claude Desktop", {"Postgres"})},
            {"Cursor", record("Cursor", {"velmo-router"})},
            {"Devin Desktop", record("Devin Desktop", {"Postgres", "velmo-router"})},
            {"OpenAI Codex", record("OpenAI Codex", {"Postgres"}, "Unwired")},
        });
        // A record counts only while its file is unchanged. This client's record names both
        // Postgres and the router, yet it must not appear for any server.
        store->setExternallyChangedClients({"Devin Desktop"});
        store->setPrompts({
            prompt({.name = "Review", .summary = "Code review", .body = "Review {file}", .tags = {"quality"},
                    .availableClients = {"Claude Code"}}),
            prompt({.name = "Plan", .body = "Plan the {goal}", .scope = "Project"}),
        });
    }

    // The result is never empty: an unknown name gives a fresh id, so the store sees a selection
    // whose row has vanished, which is a different case from no selection. If names repeat, the
    // first row wins.
    std::optional<UUID> idOfServer(const std::string& name) const
    {
        for (const auto& row : store->servers())
            if (row.name == name)
                return row.id();
        return UUID::generate(); // a row that does not exist
    }

    std::optional<UUID> idOfSecret(const std::string& name) const
    {
        for (const auto& row : store->managedSecrets())
            if (row.displayName == name)
                return row.id;
        // As with servers, a fresh id stands for a remembered key that is gone.
        return UUID::generate();
    }
};

using Read = std::function<std::vector<std::string>(const AppStore&)>;

// Each reader reduces one getter to a list of names, so that a single table can check lists,
// selections and counts alike.
const Read visibleServers = [](const AppStore& store) { return names(store.visibleServers()); };
const Read filteredServers = [](const AppStore& store) { return names(store.filteredServers()); };
const Read selectedServer = [](const AppStore& store) { return nameOf(store.selectedServer()); };
const Read filteredSecrets = [](const AppStore& store) { return names(store.filteredSecrets()); };
const Read selectedSecret = [](const AppStore& store) { return nameOf(store.selectedSecret()); };
const Read filteredPrompts = [](const AppStore& store) { return names(store.filteredPrompts()); };
// The count becomes text to fit the same result type as the lists.
const Read activeServerCount = [](const AppStore& store) {
    return std::vector<std::string>{std::to_string(store.activeServerCount())};
};
Read configuredClientNames(std::string serverName)
{
    // The name is captured by value, because the returned function is called long after this one
    // has returned. The row made here carries a name and defaults only, so nothing from the stored
    // row of that name can influence the answer.
    return [serverName](const AppStore& store) {
        MCPServer row;
        row.name = serverName;
        return store.configuredClientNames(row);
    };
}

// The clients of the store's own row of that name, as the inspector asks.
Read storedServerClientNames(std::string serverName)
{
    // The marker keeps a missing row apart from a row that no client holds, which would give an
    // empty list. Unlike the reader above, this one passes the stored row with its active flag, on
    // which the router's part depends.
    return [serverName](const AppStore& store) {
        for (const auto& row : store.servers())
            if (row.name == serverName)
                return store.configuredClientNames(row);
        return std::vector<std::string>{"(no row)"};
    };
}

const Read attachableServers = [](const AppStore& store) { return names(store.attachableServers()); };

TEST_F(FiltersTest, SelectsAndFiltersTheListsAsTheScreensShowThem) {
    // An empty selection means nothing is remembered, while a name that matches no row means the
    // remembered row has vanished.
    struct Case {
        const char* description;
        std::string searchText;
        std::optional<std::string> selectedServer; // a name; one not among the rows stands for a vanished row
        std::optional<std::string> selectedSecret;
        Read read;
        std::vector<std::string> expected;
    };
    // This is the order given to setServers with the router's entry left out; filtering must not
    // sort it.
    const std::vector<std::string> allVisible{"Filesystem", "Postgres", "GitHub", "Router docs"};
    // The client cases join three sources. GitHub is active: its discovered row gives one client,
    // and the client whose record holds velmo-router adds the second. Postgres is inactive, so the
    // router adds nobody; of the three records that name it, one is ejected and one belongs to a
    // changed file, which leaves a single client. The selection cases show a difference: a
    // remembered row is kept even when the search hides it, while without one the first secret is
    // taken from the filtered list, and from the full list if the search finds nothing.
    const Case cases[] = {
        {"the router's own entry is never shown", "", {}, {}, visibleServers, allVisible},
        {"an empty search shows every visible row in order", "", {}, {}, filteredServers, allVisible},
        {"spaces and line breaks only show every row", " \n\t ", {}, {}, filteredServers, allVisible},
        {"by name, ignoring case", "GITHUB", {}, {}, filteredServers, {"GitHub"}},
        {"by category", "source", {}, {}, filteredServers, {"GitHub"}},
        {"by a tool's name", "read_file", {}, {}, filteredServers, {"Filesystem"}},
        {"by nothing but a tool's summary", "sql", {}, {}, filteredServers, {"Postgres"}},
        {"the query is trimmed", "  postgres\n", {}, {}, filteredServers, {"Postgres"}},
        {"the command line is not searched", "npx", {}, {}, filteredServers, {}},
        {"the router's entry stays hidden from a search", "velmo", {}, {}, filteredServers, {}},
        {"accents count", "G\xC3\xAFtHub", {}, {}, filteredServers, {}},
        {"no selection: the first visible row", "", {}, {}, selectedServer, {"Filesystem"}},
        {"the remembered row", "", "GitHub", {}, selectedServer, {"GitHub"}},
        {"the search does not move the selected server", "sql", "GitHub", {}, selectedServer, {"GitHub"}},
        {"a vanished row: the first visible row", "", "Gone", {}, selectedServer, {"Filesystem"}},
        {"the router's entry is never the selected server", "", "velmo-router", {}, selectedServer, {"Filesystem"}},
        {"active rows, the router's entry not counted", "", {}, {}, activeServerCount, {"3"}},
        {"clients of a server in any case of its name, each once, in order", "", {}, {},
         configuredClientNames("FILESYSTEM"), {"Claude Code", "Claude Desktop", "Cursor"}},
        {"a launcher entry in a synced file, not the one of an ejected or changed file", "", {}, {},
         storedServerClientNames("Postgres"), {"Claude Desktop"}},
        {"an active server is fronted by the router a routed client holds", "", {}, {},
         storedServerClientNames("GitHub"), {"Codex", "Cursor"}},
        {"direct entries and the router together, each once", "", {}, {}, storedServerClientNames("Filesystem"),
         {"Claude Code", "Claude Desktop", "Cursor"}},
        {"a server no file names: only the routed client's router fronts it", "", {}, {},
         configuredClientNames("Unheard of"), {"Cursor"}},
        {"the attach-key sheet offers every server but the router's entry, by name", "", {}, {}, attachableServers,
         {"Filesystem", "GitHub", "Postgres", "Router docs"}},
        {"every secret for an empty search", "", {}, {}, filteredSecrets, {"OpenAI", "Gemini key", "Stripe"}},
        {"a secret by its variable", "openai_api", {}, {}, filteredSecrets, {"OpenAI"}},
        {"the provider's label: google reads Google Gemini", "gemini", {}, {}, filteredSecrets, {"Gemini key"}},
        {"the environment's label", "prod", {}, {}, filteredSecrets, {"Gemini key"}},
        {"the environment's label in its own case", "Prod", {}, {}, filteredSecrets, {"Gemini key"}},
        {"the owner", "ana", {}, {}, filteredSecrets, {"Gemini key"}},
        {"the purpose", "payments", {}, {}, filteredSecrets, {"Stripe"}},
        {"the billing label", "team card", {}, {}, filteredSecrets, {"Stripe"}},
        {"an allowed client", "cursor", {}, {}, filteredSecrets, {"Stripe"}},
        {"a project's folder that uses the secret", "shop", {}, {}, filteredSecrets, {"Stripe"}},
        {"a project's name that uses the secret", "storefront", {}, {}, filteredSecrets, {"Stripe"}},
        {"no selection: the first filtered secret", "gemini", {}, {}, selectedSecret, {"Gemini key"}},
        {"no selection and nothing found: the first secret", "nothing like it", {}, {}, selectedSecret, {"OpenAI"}},
        {"the remembered secret even when the search hides it", "gemini", {}, "Stripe", selectedSecret, {"Stripe"}},
        {"a vanished secret: the first filtered one", "payments", {}, "Gone", selectedSecret, {"Stripe"}},
        {"every prompt for an empty search", "", {}, {}, filteredPrompts, {"Review", "Plan"}},
        {"a prompt by its summary", "code review", {}, {}, filteredPrompts, {"Review"}},
        {"by its scope", "project", {}, {}, filteredPrompts, {"Plan"}},
        {"by its body", "{goal}", {}, {}, filteredPrompts, {"Plan"}},
        {"by a tag", "QUALITY", {}, {}, filteredPrompts, {"Review"}},
        {"by a client it is offered to", "claude code", {}, {}, filteredPrompts, {"Review"}},
    };
    // All the cases share one store, so search text and both selections are set for every row,
    // even when empty; otherwise a case would inherit them from the one before.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        store->setSearchText(row.searchText);
        store->setSelectedServerID(row.selectedServer ? idOfServer(*row.selectedServer) : std::nullopt);
        store->setSelectedSecretID(row.selectedSecret ? idOfSecret(*row.selectedSecret) : std::nullopt);
        EXPECT_EQ(row.read(*store), row.expected);
    }
}

TEST_F(FiltersTest, WithoutVisibleRowsNothingIsSelectedOrCounted) {
    store->setServers({server("velmo-router", "Utility", "/usr/bin/velmo-worker --router", true)});
    // The remembered id does exist among the stored rows, but it belongs to the router's entry.
    // Neither the selection nor the fall back to the first visible row may return it.
    store->setSelectedServerID(store->servers().front().id());
    EXPECT_FALSE(store->selectedServer());
    EXPECT_TRUE(store->filteredServers().empty());
    EXPECT_EQ(store->activeServerCount(), 0u);
    store->setManagedSecrets({});
    EXPECT_FALSE(store->selectedSecret());
}

TEST_F(FiltersTest, ReadingTheFiltersChangesNothing) {
    // What the setup has left in the list is dropped first, so anything found afterwards comes
    // from the reads.
    changes.clear();
    // The first read may have to fill a kept list. Doing so must not be announced as a change of
    // the store.
    store->filteredServers();
    store->selectedSecret();
    store->workspaceIssues();
    EXPECT_TRUE(changes.empty());
}

// The kept lists follow every change of what they are computed from, a
// change at one position as much as a new list or a new search.
TEST_F(FiltersTest, TheKeptListsFollowEveryChangeOfTheirInputs) {
    // Read once, so that every change below finds lists kept from before it.
    const auto readAll = [this] {
        store->visibleServers();
        store->filteredServers();
        store->workspaceIssues();
    };
    // Gives a copy of the whole list and a position in it, since changes go back through
    // setServers as a new list. A position stays valid in the copy, where a pointer would not. An
    // unknown name gives position 0: the later step that asks for "Filesystem" gets the row
    // renamed "Disk" earlier, which is still first.
    const auto at = [this](const std::string& name) {
        auto servers = store->servers();
        for (auto& row : servers)
            if (row.name == name) return std::pair{servers, &row - servers.data()};
        return std::pair{servers, std::ptrdiff_t{0}};
    };
    // The steps build on one another and must keep their order: "Hub" exists only after its
    // rename, and the search "u" stays in force until the last step clears it.
    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"a search", [&] { store->setSearchText("u"); }},
        {"one server renamed out of the search", [&] { auto [servers, row] = at("Filesystem");
                                                         // The search "u" finds this row through its
                                                         // category, Utility. Renaming it alone would leave
                                                         // it in the list, so the category changes as well.
                                                         servers[row].name = "Disk";
                                                         servers[row].category = "Storage";
                                                         servers[row].tools.clear();
                                                         store->setServers(servers); }},
        {"one server renamed into the search", [&] { auto [servers, row] = at("GitHub");
                                                       servers[row].name = "Hub";
                                                       store->setServers(servers); }},
        {"one server becomes the router's entry", [&] { auto [servers, row] = at("Postgres");
                                                          // The command makes the row the router's entry,
                                                          // whatever its name. It has to leave the visible
                                                          // list and the filtered one together.
                                                          servers[row].command = "/usr/bin/velmo-worker --router";
                                                          store->setServers(servers); }},
        {"one server goes offline", [&] { auto [servers, row] = at("Hub");
                                            servers[row].health = HealthState::offline;
                                            store->setServers(servers); }},
        {"a client drifts", [&] { AgentClient cursor;
                                    cursor.name = "Cursor";
                                    cursor.syncState = ClientSyncState::drifted;
                                    store->setClients({cursor}); }},
        {"changes wait for the clients", [&] { store->setDeploymentStatus(DeploymentStatus::pending); }},
        {"the offline server's check finds another reason", [&] { auto [servers, row] = at("Hub");
                                                                    // The same server stays offline and only the reason
                                                                    // differs. A comparison of ids might not notice
                                                                    // that, which is why whole issues are compared
                                                                    // below.
                                                                    servers[row].healthDetail = "Connection refused";
                                                                    store->setServers(servers); }},
        {"one server's check finds it as it was", [&] { auto [servers, row] = at("Filesystem");
                                                          // Only the time of the check moves, so the row
                                                          // differs from the stored one although its name and
                                                          // health are as before.
                                                          servers[row].lastCheckedAt = std::chrono::system_clock::now();
                                                          store->setServers(servers); }},
        {"a server more", [&] { auto servers = store->servers();
                                  // The new row contains a "u", so it has to turn up at the end of
                                  // the filtered list as well as in the visible one.
                                  servers.push_back(server("Umbrella", "Utility", "npx umbrella", true));
                                  store->setServers(servers); }},
        {"the search cleared", [&] { store->setSearchText(""); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.change);
        readAll();
        change.apply();
        // The expected lists are computed from the store's present inputs without going through
        // anything it has kept.
        const auto visible = ListFilters::visibleServers(store->servers());
        EXPECT_EQ(names(store->visibleServers()), names(visible));
        EXPECT_EQ(names(store->filteredServers()),
                  names(ListFilters::filteredServers(visible, SearchQuery(store->searchText()))));
        auto freshIssues = WorkspaceIssueBuilder::build(visible, store->clients(), store->discoveryWarnings(),
                                                        ServerFailureClassifier::failureHeadline);
        // The builder is not given the deployment status, so the issue for waiting changes is
        // added here, at the front where the store puts it.
        if (store->deploymentStatus() == DeploymentStatus::pending)
            freshIssues.insert(freshIssues.begin(), WorkspaceIssue::pendingSync());
        // Ids are compared on their own first because a failure then prints which issues differ;
        // the comparison of whole issues can only say true or false.
        std::vector<std::string> issues, fresh;
        for (const auto& issue : store->workspaceIssues()) issues.push_back(issue.id);
        for (const auto& issue : freshIssues) fresh.push_back(issue.id);
        EXPECT_EQ(issues, fresh);
        EXPECT_TRUE(store->workspaceIssues() == freshIssues) << "each issue as a fresh queue words it";
    }
}

// The kept keys and prompts follow every change of what they are computed
// from: the records, the search and, for the keys, the projects' usages.
TEST_F(FiltersTest, TheKeptKeysAndPromptsFollowEveryChangeOfTheirInputs) {
    // The store is handed a complete new list and has to find out for itself which key differs.
    const auto changeSecret = [this](std::size_t position, const std::function<void(ManagedSecret&)>& change) {
        auto secrets = store->managedSecrets();
        change(secrets[position]);
        store->setManagedSecrets(secrets);
    };
    const auto usedBy = [](std::string projectName) {
        SecretProjectUsage usage;
        usage.projectName = std::move(projectName);
        return std::vector<SecretProjectUsage>{usage};
    };
    // The order matters here too. "storefront" first finds only the third key, through its
    // project. The first key joins when a usage is filed under its variable, and leaves again when
    // that variable is renamed and the usage no longer belongs to it. The second key then enters
    // through its purpose.
    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"a search", [&] { store->setSearchText("storefront"); }},
        {"a project uses one key more", [&] {
             // The keys themselves are untouched by this step, so the kept list has to follow the
             // usages as an input of its own.
             store->setProjectUsageByName({{"STRIPE_KEY", usedBy("Storefront")}, {"OPENAI_API_KEY", usedBy("Storefront")}});
         }},
        {"one key changed in place", [&] { changeSecret(2, [](auto& key) { key.owner = "Bo"; }); }},
        {"one key out of the search", [&] { changeSecret(0, [](auto& key) { key.environmentName = "OPENAI_KEY"; }); }},
        {"one key into the search", [&] { changeSecret(1, [](auto& key) { key.purpose = "Storefront ads"; }); }},
        {"a prompt into the search", [&] {
             auto prompts = store->prompts();
             // The second prompt did not contain the search word before, so its body alone brings
             // it into the list.
             prompts[1].body = "Plan the {goal} of the storefront";
             store->setPrompts(prompts);
         }},
        {"the search cleared", [&] { store->setSearchText(""); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.change);
        // Read once, so that the change finds lists kept from before it.
        store->filteredSecrets();
        store->filteredPrompts();
        change.apply();
        // The query is made after the change, because the change may be the search text itself.
        const SearchQuery query(store->searchText());
        std::vector<std::string> secrets, prompts;
        // Going through the stored keys one by one also fixes the expected order, which the kept
        // list has to share.
        for (const auto& key : store->managedSecrets())
            if (ListFilters::matches(key, store->projectUsageByName(), query)) secrets.push_back(key.displayName);
        for (const auto& row : store->prompts())
            if (ListFilters::matches(row, query)) prompts.push_back(row.name);
        EXPECT_EQ(names(store->filteredSecrets()), secrets);
        EXPECT_EQ(names(store->filteredPrompts()), prompts);
    }
}

// A save of one key costs that key's row: the kept list is the same list,
// told as changed at that row alone; a search makes it anew.
TEST_F(FiltersTest, OneKeysChangeIsToldAsItsRowAndASearchRefilters) {
    // This read has to come before the revisions are taken, so that they describe a list that has
    // already been made.
    const std::vector<ManagedSecret>* kept = &store->filteredSecrets();
    // Two numbers are needed: one moves when the keys change, the other when the filter makes its
    // list anew. A caller passes both back to ask what happened since.
    const auto secretsBefore = store->fieldRevision(AppStore::Field::managedSecrets);
    const auto filterBefore = store->secretFilterRevision();
    auto secrets = store->managedSecrets();
    // With an empty search every key is shown, so position 0 is the same in the stored and in the
    // filtered list.
    secrets[0].owner = "Bo";
    store->setManagedSecrets(secrets);
    // The same list object is handed out again, so a reference taken before the save reads the new
    // owner.
    EXPECT_EQ(&store->filteredSecrets(), kept);
    EXPECT_EQ(store->filteredSecrets()[0].owner, "Bo");
    const auto* rows = store->filteredSecretRowsChangedSince(secretsBefore, filterBefore);
    // A null answer means that the change cannot be told as single rows and the whole list has to
    // be read again, so the pointer is checked before use.
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, std::vector<std::size_t>{0});
    EXPECT_EQ(store->selectedSecret()->owner, "Bo") << "the first key when none is remembered";

    const auto secretsAfter = store->fieldRevision(AppStore::Field::managedSecrets);
    const auto filterAfter = store->secretFilterRevision();
    // Only the owner just saved contains this text. The list shrinks from three rows to one, which
    // positions alone could not describe.
    store->setSearchText("bo");
    EXPECT_EQ(names(store->filteredSecrets()), std::vector<std::string>{"OpenAI"});
    EXPECT_GT(store->secretFilterRevision(), filterAfter);
    EXPECT_FALSE(store->filteredSecretRowsChangedSince(secretsAfter, filterAfter)) << "rows went";
    // Two steps lie between the older pair and now, the save and the search, and the store answers
    // only for the latest one.
    EXPECT_FALSE(store->filteredSecretRowsChangedSince(secretsBefore, filterBefore)) << "not the last step";
}

TEST_F(FiltersTest, TheStoreTellsWhichServersChangedSinceARevision) {
    const auto before = store->fieldRevision(AppStore::Field::servers);
    auto servers = store->servers();
    // Positions count the stored rows, the router's entry included. This row is at 3 here, though
    // it is third, at position 2, among the visible ones.
    servers[3].summary = "Changed";
    store->setServers(servers);
    const auto* positions = store->changedPositionsSince(AppStore::Field::servers, before);
    ASSERT_TRUE(positions);
    EXPECT_EQ(*positions, std::vector<std::size_t>{3});
    // A revision older than the last change gets null and not a partial list, so a caller that
    // missed a step knows it must read everything.
    EXPECT_FALSE(store->changedPositionsSince(AppStore::Field::servers, before - 1)) << "not the change since then";

    const auto afterOne = store->fieldRevision(AppStore::Field::servers);
    // Removing the last row leaves the others where they were, yet the answer is still null, since
    // a changed length cannot be put as changed positions.
    servers.pop_back();
    store->setServers(servers);
    EXPECT_FALSE(store->changedPositionsSince(AppStore::Field::servers, afterOne)) << "a shorter list";
    // Setting the same list again must not count as a new step with no changed rows. The last step
    // is still the removal, so the answer stays null.
    store->setServers(servers);
    EXPECT_FALSE(store->changedPositionsSince(AppStore::Field::servers, afterOne)) << "an equal list is no change";
}

} // namespace
} // namespace velmo
