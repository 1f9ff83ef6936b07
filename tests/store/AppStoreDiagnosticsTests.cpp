/*
 * Checks the diagnostics report at two levels. The first tests call DiagnosticsInput directly for
 * the key states and the savings sentence; the others export through the store with a fake file
 * dialog. There, fillStore sets up the workspace and exportTo drives the export: request it, let
 * the dialog open, answer it, let the file be written and read it back. The report is then
 * searched for the lines it should have and for the secret value it must not have.
 */
#include "AppStoreTesting.h"
#include "ClientSyncTestFixture.h"

#include "secrets/KeychainSecretStore.h"
#include "store/DiagnosticsInput.h"
#include "store/FileDialogs.h"

#include <unicode/locid.h>

#include <regex>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Builds a secret with only its name set unless shape changes more. An empty function is skipped,
// since calling one would throw.
ManagedSecret secret(std::string name, std::function<void(ManagedSecretFields&)> shape = {})
{
    ManagedSecretFields fields;
    fields.environmentName = std::move(name);
    if (shape)
        shape(fields);
    return ManagedSecret(fields);
}

TEST(DiagnosticsKeyStates, EachSecretCountsUnderTheFirstStateThatAppliesInNameOrder) {
    // One fixed time is used for the dates and for the call, which makes the edges exact: a date
    // equal to now already counts as expired.
    const auto now = std::chrono::system_clock::now();
    const auto days = [](int count) { return std::chrono::hours(24 * count); };
    // The 13 and 15 days lie on either side of the limit for "soon": the first is expiring soon,
    // the second ready.
    const std::vector<ManagedSecret> secrets{
        secret("GONE", [&](auto& f) { f.expiresAt = now - days(1); }),        // missing beats expired
        secret("ALSO_GONE"),                                                  // missing
        secret("EXPIRED", [&](auto& f) {                                      // expired beats rotation due
            f.expiresAt = now;
            f.rotationIntervalDays = 1;
            f.lastRotatedAt = now - days(10);
        }),
        secret("SOON", [&](auto& f) { f.expiresAt = now + days(13); }),      // expiring soon
        secret("LATER", [&](auto& f) { f.expiresAt = now + days(15); }),     // ready
        secret("DUE", [&](auto& f) {                                          // rotation due
            f.rotationIntervalDays = 30;
            f.lastRotatedAt = now - days(31);
        }),
        secret("NEVER_DUE", [&](auto& f) {                                    // an interval of 0 never comes due
            f.rotationIntervalDays = 0;
            f.lastRotatedAt = now - days(400);
        }),
        secret("CASE"),                                                       // stored in another case: ready
    };
    // GONE and ALSO_GONE are left out and so are missing. The lower-case "case" still satisfies
    // CASE, which joins LATER and NEVER_DUE as the three ready ones.
    const std::vector<std::string> stored{"EXPIRED", "SOON", "LATER", "DUE", "NEVER_DUE", "case"};
    // The five counts add up to the eight secrets, so none is counted twice, and the lines are
    // sorted by the name of the state.
    EXPECT_EQ(DiagnosticsInput::keyStateLines(secrets, stored, now),
              (std::vector<std::string>{"1 expired", "1 expiring soon", "2 missing", "3 ready", "1 rotation due"}));
    EXPECT_TRUE(DiagnosticsInput::keyStateLines({}, stored, now).empty());
}

TEST(DiagnosticsSavings, TheSentenceGroupsDigitsAndNeverSavesLessThanNothing) {
    // The default locale is shared by the whole process, so it is kept here and put back at the
    // end; en_US makes the commas in the sentence predictable.
    const auto previous = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    // The difference is 4,000,403 - 400 = 4,000,003 bytes. At four bytes a token that is
    // 1,000,000.75, shown as 1,000,000.
    ContextSavingsEstimate estimate{.measuredServerCount = 2, .totalServerCount = 3,
                                    .downstreamSchemaBytes = 4'000'403, .routerSurfaceBytes = 400};
    EXPECT_EQ(DiagnosticsInput::savingsSentence(estimate),
              "Context saved: ~1,000,000 tokens (measured from 2/3 servers)");
    // Now the router takes 100 bytes more than the schemas it replaces, and the negative saving is
    // shown as 0.
    estimate.routerSurfaceBytes = estimate.downstreamSchemaBytes + 100;
    EXPECT_EQ(DiagnosticsInput::savingsSentence(estimate), "Context saved: ~0 tokens (measured from 2/3 servers)");
    icu::Locale::setDefault(previous, status);
}

class DiagnosticsExportTest : public ClientSyncTest {
protected:
    // Runs after a failed assertion as well, so the stored value doesn't outlast the test.
    void TearDown() override { KeychainSecretStore().remove(key); }

    // A workspace with something of every kind the report mentions.
    void fillStore()
    {
        KeychainSecretStore().save(key, secretValue);
        // Only one of the two managed secrets is named as stored, which gives the report one ready
        // and one missing key.
        store->setStoredSecretNames({key});
        store->setManagedSecrets({secret(key), secret("NOT_IN_KEYRING")});

        MCPServer shown;
        shown.name = "docs";
        shown.transport = "stdio";
        shown.health = HealthState::warning;
        shown.startupMilliseconds = 120;
        MCPServer router;
        router.name = "velmo-router";
        router.command = "/home/me/.corvane/bin/velmo-worker --router";
        store->setServers({shown, router});

        // The row says Windsurf and the sync record says Devin Desktop; the report has to bring
        // the two together to show a last sync.
        AgentClient windsurf;
        windsurf.name = "Windsurf";
        windsurf.state = ClientConnectionState::wired;
        windsurf.syncState = ClientSyncState::drifted;
        store->setClients({windsurf});
        ClientSyncRecord record;
        record.clientName = "Devin Desktop";
        record.lastSuccessfulSyncAt = fakes.runtime.wallNow();
        store->setClientSyncRecords({{"Devin Desktop", record}});

        // Two more than the report lists: events 3 to 12 should appear, and event 2 is the newest
        // that should not.
        for (int event = 1; event <= 12; ++event)
            AppStoreTesting::recordActivity(*store, "event " + std::to_string(event), "detail", "circle");

        std::string routed;
        // One JSON object per line, and 250 of them, to go past the 200 that the report counts.
        for (int call = 0; call < 250; ++call)
            routed += R"({"action": "execute_tool", "client": "Cursor"})" "\n";
        testing::writeFile(root() / "activity/routed.jsonl", routed);
    }

    // The first run lets the dialog open, the second lets the answer take effect. If no file
    // results, the text is empty, so the failing export can use this helper too.
    std::string exportTo(const fs::path& file)
    {
        store->exportDiagnostics();
        run();
        EXPECT_EQ(fakes.fileDialogs.openDialogCount(), 1u);
        fakes.fileDialogs.answer(file);
        run();
        return fs::exists(file) ? testing::readFile(file) : std::string();
    }

    // GoogleTest builds a new fixture for each test, so each test also gets its own key.
    const std::string key = uniqueKey("DIAGNOSED");
    const std::string secretValue = "sk-diagnostics-5e0b7c3d19a2";
};

TEST_F(DiagnosticsExportTest, TheReportIsSavedPrivatelyWhereTheDialogAnswersWithoutASecretValue) {
    fillStore();
    const auto file = home.path() / "exports/velmo-diagnostics.txt";
    // An older report that others can read: the export must replace its text and also narrow its
    // mode from 0644 to 0600.
    testing::writeFile(file, "an older report");
    fs::permissions(file, fs::perms(0644));
    store->setWorkspaceError("earlier");

    const auto report = exportTo(file);
    ASSERT_EQ(fakes.fileDialogs.requests.size(), 1u);
    const auto& request = fakes.fileDialogs.requests.front();
    EXPECT_EQ(request.kind, FileDialogRequest::Kind::save);
    EXPECT_EQ(request.title, "Export Diagnostics");
    EXPECT_EQ(request.buttonTitle, "Export");
    EXPECT_EQ(request.suggestedFileName, "velmo-diagnostics.txt");
    EXPECT_EQ(request.startFolder, std::nullopt);

    EXPECT_EQ(fileMode(file), 0600u);
    EXPECT_EQ(report.find(secretValue), std::string::npos);
    EXPECT_NE(report.find("App: Version 1.4 (27)"), std::string::npos) << report;
    EXPECT_NE(report.find("- docs: managed \u00B7 stdio \u00B7 Needs attention \u00B7 120 ms"), std::string::npos);
    EXPECT_EQ(report.find("velmo-router"), std::string::npos) << "the router's own entry is no server line";
    EXPECT_NE(report.find("- Windsurf: Wired \u00B7 Changes detected \u00B7 last sync "), std::string::npos)
        << "the last sync recorded under Devin Desktop";
    EXPECT_NE(report.find("managed keys"), std::string::npos);
    EXPECT_NE(report.find("Key states: 1 missing, 1 ready"), std::string::npos);
    EXPECT_NE(report.find("Audit: not run yet"), std::string::npos);
    EXPECT_NE(report.find("Context savings not measured yet"), std::string::npos);
    EXPECT_NE(report.find("Routed calls logged: 200"), std::string::npos);
    // The leading line break ties each match to the start of a line. It isn't consumed at the end
    // of a match, so neighbouring lines are all counted.
    const std::regex activityLine("\n- event \\d+ \u00B7 detail");
    const auto lines = std::distance(std::sregex_iterator(report.begin(), report.end(), activityLine), std::sregex_iterator());
    EXPECT_EQ(lines, 10);
    EXPECT_NE(report.find("- event 12 \u00B7 detail"), std::string::npos);
    EXPECT_EQ(report.find("- event 2 \u00B7 detail"), std::string::npos) << "only the newest ten";

    EXPECT_EQ(store->workspaceNotice(), "Diagnostics exported to velmo-diagnostics.txt. It contains no secret values.");
    EXPECT_EQ(store->workspaceError(), "earlier") << "the export leaves an earlier error alone";
    EXPECT_EQ(store->activity().front().title, "Diagnostics exported");
    EXPECT_EQ(store->activity().front().detail, "Redacted workspace snapshot \u00B7 velmo-diagnostics.txt");
    EXPECT_EQ(store->activity().front().symbol, "stethoscope");
}

TEST_F(DiagnosticsExportTest, CancellingOrAFailedWriteChangesOnlyWhatItMust) {
    store->setWorkspaceNotice("earlier");
    store->exportDiagnostics();
    run();
    fakes.fileDialogs.answer(std::nullopt);
    run();
    EXPECT_EQ(store->workspaceNotice(), "earlier");
    EXPECT_FALSE(store->workspaceError());
    EXPECT_TRUE(store->activity().empty());

    // An ordinary file stands where the folder should be, so the report can't be written beneath
    // it whatever the user's permissions.
    testing::writeFile(home.path() / "a-file", "");
    exportTo(home.path() / "a-file/velmo-diagnostics.txt");
    ASSERT_TRUE(store->workspaceError());
    EXPECT_EQ(store->workspaceNotice(), "earlier");
    EXPECT_TRUE(store->activity().empty());
}

} // namespace
} // namespace velmo
