#include "PrivateKeyring.h"
#include "TemporaryDirectory.h"
#include "libraries/MCPMarketCatalogSettings.h"
#include "libraries/SkillMarketplaceService.h"
#include "mcp/ServerFailureClassifier.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "router/SavingsSnapshotStore.h"
#include "store/AppStore.h"
#include "store/Preferences.h"
#include "store/testing/FakeStoreEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

// The demo home the screenshot tour runs the application on
// (tests/fixtures/demo-home), loaded by the real services and started by the
// real store as the tour does: every screen family must find its data there,
// and the start-up must report nothing wrong with it.

namespace velmo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path fixtureFolder = fs::path(VELMO_SOURCE_DIR) / "tests/fixtures";

// The tour's frozen clock; the fixture's dates are relative to it.
Dates::TimePoint frozenNow()
{
    return *Dates::parseISO8601("2025-03-14T09:30:00Z");
}

void replaceAll(std::string& text, std::string_view from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The copy the tour makes: the files as they are, with the stored absolute
// paths (the sync records' client files, the worker of the client entries)
// written for this home.
void copyDemoHome(const fs::path& home)
{
    fs::copy(fixtureFolder / "demo-home", home, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        if (!entry.is_regular_file())
            continue;
        auto text = FileIO::read(entry.path());
        if (text.find("@HOME@") == std::string::npos && text.find("@XDG_CONFIG_HOME@") == std::string::npos)
            continue;
        replaceAll(text, "@HOME@", home.string());
        replaceAll(text, "@XDG_CONFIG_HOME@", Paths::configHome(home).string());
        FileIO::writeAtomically(entry.path(), text, static_cast<mode_t>(entry.status().permissions() & fs::perms::mask));
    }
}

// The names the tour stores values for in the session's keyring.
std::set<std::string> keyringNames()
{
    std::set<std::string> names;
    std::ifstream list(fixtureFolder / "demo-home-keyring.txt");
    for (std::string line; std::getline(list, line);) {
        if (!line.empty())
            names.insert(line);
    }
    return names;
}

template <typename Row, typename Predicate>
std::vector<std::string> namesWhere(const std::vector<Row>& rows, Predicate predicate)
{
    std::vector<std::string> names;
    for (const auto& row : rows) {
        if (predicate(row))
            names.push_back(row.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

const MCPServer* rowNamed(const std::vector<MCPServer>& rows, std::string_view name)
{
    const auto row = std::find_if(rows.begin(), rows.end(), [name](const MCPServer& server) { return server.name == name; });
    return row == rows.end() ? nullptr : &*row;
}

using Names = std::vector<std::string>;

// Inside the test session only: the store lists the session's keyring, which
// other test processes share, so only the fixture's own records are counted.
class DemoHomeFixture : public testing::PrivateKeyring {
protected:
    void SetUp() override
    {
        PrivateKeyring::SetUp();
        if (IsSkipped())
            return;
        copyDemoHome(home.path());
        fakes.preferences.setBool(PreferenceKeys::onboardingCompleted, true);
        store = std::make_unique<AppStore>(fakes.environment(runtime));
        store->addObserver([this](AppStore::Field field, AppStore::Revision) { noteError(field); });
        store->start();
        runtime.runUntilIdle();
    }

    // Every error the store showed at any moment, not only the last one: a
    // later operation clears the workspace error of an earlier one.
    void noteError(AppStore::Field field)
    {
        const auto note = [this](const std::optional<std::string>& error) {
            if (error)
                errors.push_back(*error);
        };
        if (field == AppStore::Field::workspaceError)
            note(store->workspaceError());
        if (field == AppStore::Field::discoveryError)
            note(store->discoveryError());
        if (field == AppStore::Field::marketplaceSkillError)
            note(store->marketplaceSkillError());
    }

    fs::path root() const { return home.path() / ".corvane"; }

    testing::TemporaryDirectory home;
    FakeStoreEnvironment fakes{home.path()};
    ManualStoreRuntime runtime{frozenNow()};
    std::unique_ptr<AppStore> store;
    std::vector<std::string> errors;
};

TEST_F(DemoHomeFixture, StartsWithoutAnyErrorOrWarning)
{
    EXPECT_EQ(errors, Names{});
    EXPECT_EQ(store->discoveryWarnings(), Names{});
    ASSERT_TRUE(store->auditReport());
    EXPECT_EQ(store->auditReport()->warnings, Names{});
    EXPECT_EQ(store->permissionBlockedClients(), Names{});
}

TEST_F(DemoHomeFixture, GivesServersInEveryHealthStateAndBothKindsOfFoundServer)
{
    const auto& rows = store->servers();
    EXPECT_EQ(namesWhere(rows, [](const MCPServer& row) { return !row.isDiscovered; }),
              (Names{"Fetch", "Filesystem", "GitHub", "Linear", "Notion", "Postgres", "Sentry", "Slack", "velmo-router"}));
    EXPECT_EQ(namesWhere(rows, [](const MCPServer& row) { return row.isDiscovered && !row.isGlobalNPMInstallation; }),
              Names{"Playwright"});
    EXPECT_EQ(namesWhere(rows, [](const MCPServer& row) { return row.isGlobalNPMInstallation; }),
              Names{"@upstash/context7-mcp"});

    const auto* healthy = rowNamed(rows, "GitHub");
    const auto* failing = rowNamed(rows, "Sentry");
    const auto* unchecked = rowNamed(rows, "Linear");
    const auto* disabled = rowNamed(rows, "Notion");
    ASSERT_TRUE(healthy && failing && unchecked && disabled);
    EXPECT_EQ(healthy->health, HealthState::healthy);
    EXPECT_FALSE(healthy->tools.empty());
    const auto kind = ServerFailureClassifier::failureKind(*failing);
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->kind(), ServerFailureKind::Kind::missingCredential);
    EXPECT_EQ(unchecked->health, HealthState::unchecked);
    EXPECT_FALSE(unchecked->lastCheckedAt);
    EXPECT_FALSE(unchecked->tools.empty()) << "the tool-schema cache gives an unchecked server its tools";
    EXPECT_FALSE(disabled->isActive);
}

TEST_F(DemoHomeFixture, GivesEveryClientItsFileSyncRecordsAndOneDriftedClient)
{
    EXPECT_EQ(namesWhere(store->clients(),
                         [](const AgentClient& client) { return client.state != ClientConnectionState::notInstalled; }),
              (Names{"Claude Code", "Claude Desktop", "Cursor", "Devin Desktop", "OpenAI Codex", "Visual Studio Code"}));
    EXPECT_EQ(store->clientSyncRecords().size(), 4u);
    for (const auto& [name, record] : store->clientSyncRecords())
        EXPECT_TRUE(store->isClientImported(name)) << name << " was synced, so it was connected first";
    EXPECT_EQ(store->externallyChangedClients(), std::set<std::string>{"Cursor"});
    ASSERT_TRUE(store->clientDriftDiffs().contains("Cursor"));
    EXPECT_EQ(store->clientDriftDiffs().at("Cursor").added, Names{"Playwright"});
    EXPECT_EQ(store->claudeBackupCount(), 1);
    EXPECT_EQ(store->clientRoutingModes().at("Claude Code"), ClientRoutingMode::routed);

    ASSERT_TRUE(store->auditReport());
    const auto& findings = store->auditReport()->findings;
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings.front().clientName, "Devin Desktop");
    EXPECT_EQ(findings.front().secretName, "SLACK_BOT_TOKEN");
}

TEST_F(DemoHomeFixture, GivesKeyMetadataWithOneKeyExpiringSoonAndOneWithoutAValue)
{
    std::vector<ManagedSecret> records;
    std::copy_if(store->managedSecrets().begin(), store->managedSecrets().end(), std::back_inserter(records),
                 [](const ManagedSecret& secret) { return secret.source != SecretSource::keychainOnly; });
    std::set<std::string> recorded;
    std::set<std::string> expiringSoon;
    for (const auto& secret : records) {
        recorded.insert(secret.environmentName);
        if (secret.isExpiringSoon(frozenNow()))
            expiringSoon.insert(secret.environmentName);
    }
    EXPECT_EQ(records.size(), 6u);
    EXPECT_EQ(expiringSoon, std::set<std::string>{"SLACK_BOT_TOKEN"});

    // The tour gives a value to every name of the list, and each has its record;
    // the one record left out of the list is the key whose value is missing.
    const auto valued = keyringNames();
    std::set<std::string> withoutValue;
    std::set_difference(recorded.begin(), recorded.end(), valued.begin(), valued.end(),
                        std::inserter(withoutValue, withoutValue.end()));
    EXPECT_TRUE(std::includes(recorded.begin(), recorded.end(), valued.begin(), valued.end()));
    EXPECT_EQ(withoutValue, std::set<std::string>{"SENTRY_AUTH_TOKEN"});

    ASSERT_EQ(store->managedProjects().size(), 1u);
    const auto& project = store->managedProjects().front();
    EXPECT_EQ(project.path, (home.path() / "Projects/website").string());
    EXPECT_EQ(project.keyBindings.size(), 2u);
    EXPECT_NE(project.lastSyncStatus, ProjectSyncStatus::projectMissing);
}

// Slack's entry in Claude Desktop's file starts the launcher, and Claude
// Code is routed: both clients hold it, as the server inspector must say.
TEST_F(DemoHomeFixture, AServerIsConfiguredWhereItsLauncherOrTheRouterIs)
{
    const auto* slack = rowNamed(store->servers(), "Slack");
    ASSERT_TRUE(slack);
    EXPECT_EQ(store->configuredClientNames(*slack), (Names{"Claude Code", "Claude Desktop", "Devin Desktop"}))
        << "Devin Desktop holds it directly";
    const auto* fetch = rowNamed(store->servers(), "Fetch");
    ASSERT_TRUE(fetch);
    const auto clients = store->configuredClientNames(*fetch);
    EXPECT_NE(std::find(clients.begin(), clients.end(), "Claude Desktop"), clients.end());
}

// Each count the key screens show agrees with the list it counts, on the
// home the screenshots show.
TEST_F(DemoHomeFixture, KeyCountsAgreeWithTheirLists)
{
    const auto usedBy = [this](const std::string& key) {
        Names servers;
        const auto found = store->keyUsageByName().find(key);
        if (found != store->keyUsageByName().end())
            for (const auto& usage : found->second)
                servers.push_back(usage.serverName);
        return servers;
    };
    EXPECT_EQ(usedBy("GITHUB_PERSONAL_ACCESS_TOKEN"), Names{"GitHub"}) << "its bearer token and reference";
    EXPECT_EQ(usedBy("SENTRY_AUTH_TOKEN"), Names{"Sentry"}) << "the key Sentry asks for";
    for (const auto& secret : store->managedSecrets()) {
        if (secret.environmentName == "GITHUB_PERSONAL_ACCESS_TOKEN" || secret.environmentName == "SENTRY_AUTH_TOKEN") {
            EXPECT_NE(store->usageSummary(secret), "Unused") << secret.environmentName;
        }
    }

    // "N keys in the keyring": the records whose value is there, as the
    // tour's keyring holds them, the one without a value left out.
    const auto valued = keyringNames();
    store->setStoredSecretNames(std::vector<std::string>(valued.begin(), valued.end()));
    EXPECT_EQ(store->keysWithValueCount(), valued.size());
    // Keys other tests left in the shared session keyring may be listed too;
    // the demo home's own are the valued ones and Sentry's.
    const auto demoKeys = std::count_if(store->managedSecrets().begin(), store->managedSecrets().end(),
                                        [&](const auto& secret) {
                                            return valued.contains(secret.environmentName) ||
                                                   secret.environmentName == "SENTRY_AUTH_TOKEN";
                                        });
    EXPECT_EQ(store->keysWithValueCount(), static_cast<std::size_t>(demoKeys) - 1);

    Names attachable;
    for (const auto& server : store->attachableServers())
        attachable.push_back(server.name);
    EXPECT_EQ(std::count(attachable.begin(), attachable.end(), "velmo-router"), 0);
    EXPECT_EQ(std::count(attachable.begin(), attachable.end(), "GitHub"), 1);
}

TEST_F(DemoHomeFixture, GivesTheLibrariesTheirOwnEntries)
{
    // Its own prompts, so the starter prompts are not seeded.
    EXPECT_EQ(namesWhere(store->prompts(), [](const ManagedPrompt&) { return true; }),
              (Names{"Explain a SQL query plan", "Release notes from merged PRs", "Review a pull request",
                     "Triage a Sentry issue"}));
    EXPECT_EQ(namesWhere(store->skills(), [](const ManagedSkill&) { return true; }),
              (Names{"postgres-migrations", "release-notes"}));
    EXPECT_EQ(namesWhere(store->profiles(), [](const CanonicalProfile&) { return true; }),
              (Names{"Everyday coding", "Writing docs"}));
    EXPECT_EQ(namesWhere(store->profiles(), [](const CanonicalProfile& profile) { return profile.isActive; }),
              Names{"Everyday coding"});

    std::map<std::string, InstructionTarget::Status> instructions;
    for (const auto& target : store->instructionTargets())
        instructions[target.clientName] = target.status;
    EXPECT_EQ(instructions["Claude Code"], InstructionTarget::Status::inSync);
    EXPECT_EQ(instructions["OpenAI Codex"], InstructionTarget::Status::differs);

    // Fresh at the tour's time: fetched an hour before it.
    const SkillMarketplaceService marketplace(CanonicalWorkspaceService(root(), home.path()), std::nullopt,
                                              MCPMarketCatalogSettings().listingURL(), frozenNow);
    EXPECT_EQ(marketplace.loadCachedCatalog(86'400).size(), 3u);
    // The store's start-up takes the cache's age on the store's clock too.
    std::vector<std::string> offered;
    for (const auto& skill : store->marketplaceSkills())
        offered.push_back(skill.name);
    for (const std::string cached : {"Release Notes", "Sentry Triage", "Linear Standup"}) {
        SCOPED_TRACE(cached);
        EXPECT_NE(std::find(offered.begin(), offered.end(), cached), offered.end());
    }
}

TEST_F(DemoHomeFixture, GivesAWeekOfRoutedCallsAndTheSavingsHistory)
{
    std::vector<RoutedActivityEntry> calls;
    store->loadRoutedActivity([&calls](std::vector<RoutedActivityEntry> loaded) { calls = std::move(loaded); });
    runtime.runUntilIdle();
    const auto lastWeek = std::count_if(calls.begin(), calls.end(), [](const RoutedActivityEntry& call) {
        return call.at <= frozenNow() && frozenNow() - call.at <= 24h * 7;
    });
    EXPECT_GE(lastWeek, 20);
    EXPECT_EQ(static_cast<std::size_t>(lastWeek), calls.size()) << "every call lies in the week before the tour";
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const RoutedActivityEntry& call) { return !call.succeeded; }));

    // Two weeks of history and today's point, which the start-up records
    // from the cached tool lists.
    ASSERT_TRUE(store->contextSavings());
    EXPECT_GE(store->contextSavings()->measuredServerCount, 5);
    EXPECT_EQ(store->savingsHistory().size(), 15u);
    EXPECT_TRUE(SavingsSnapshotStore::weeklyChange(store->savingsHistory()));
}

TEST_F(DemoHomeFixture, ImportingVisualStudioCodeMeetsTheOneConflictingDefinition)
{
    store->importClient("Visual Studio Code");
    runtime.runUntilIdle();

    EXPECT_EQ(errors, Names{});
    ASSERT_EQ(store->configurationConflicts().size(), 1u);
    const auto& conflict = store->configurationConflicts().front();
    EXPECT_TRUE(Text::equalsIgnoringCase(conflict.serverName, "Postgres")) << conflict.serverName;
    EXPECT_EQ(conflict.incomingClient, "Visual Studio Code");
}

} // namespace
} // namespace velmo
