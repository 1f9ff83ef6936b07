// The tray panel's model on a store with recording ports: what it shows for
// the store's state, that it follows the store once per turn of the event
// loop, and what each row's press does, in order.
#include "ui/shell/MenuBarPanelViewModel.h"

#include "TemporaryDirectory.h"
#include "store/AppStore.h"
#include "store/testing/FakeStoreEnvironment.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace velmo {
namespace {

// The order of the members matters: the fakes need the directory and the store needs the fakes, so
// each is built after what it uses and destroyed before it.
class MenuBarPanelModelTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory home;
    FakeStoreEnvironment fakes{home.path()};
    AppStore store{fakes.environment()};

    // The signals the row's press sent, by name, in order.
    std::vector<std::string> pressAndRecord(MenuBarPanelViewModel& model, const QString& row) {
        // The connections call straight into this list, so everything the press sends is in it, in
        // order, by the time press returns. Every call adds new connections to the model, so the
        // tests give each press a model of its own.
        std::vector<std::string> sent;
        QObject::connect(&model, &MenuBarPanelViewModel::openAppRequested, [&] { sent.push_back("openApp"); });
        QObject::connect(&model, &MenuBarPanelViewModel::dismissRequested, [&] { sent.push_back("dismiss"); });
        QObject::connect(&model, &MenuBarPanelViewModel::quitRequested, [&] { sent.push_back("quit"); });
        model.press(row);
        return sent;
    }

    // The rows reach QML as a list of maps, so the titles are read back by key just as the panel
    // would.
    static std::vector<QString> rowTitles(const MenuBarPanelViewModel& model) {
        std::vector<QString> titles;
        for (const QVariant& row : model.attentionRows()) titles.push_back(row.toMap().value("title").toString());
        return titles;
    }

    // A report with a single finding, enough to bring out the credentials row and make its title
    // singular.
    static SecurityAuditReport reportWithOneFinding() {
        SecurityAuditFinding finding;
        finding.clientName = "Cursor";
        finding.serverName = "GitHub";
        SecurityAuditReport report;
        report.findings.push_back(finding);
        return report;
    }
};

// Follows one cause from the store to the screen and back: the pending deployment counts as one
// workspace issue, and pressing its row sets the store to the activity page with the issues feed.
TEST_F(MenuBarPanelModelTest, APendingDeploymentAloneIsOneWorkspaceIssueThatOpensTheIssuesFeed) {
    // Set before the model exists, so the model must read the store when it is built and not only
    // when something changes.
    store.setDeploymentStatus(DeploymentStatus::pending);
    MenuBarPanelViewModel model(store);
    EXPECT_EQ(model.tooltip(), "Velmo \u00B7 1 item needs attention");
    EXPECT_EQ(model.statusLine(), "1 item needs attention");
    EXPECT_EQ(model.statusTone(), "warning");
    EXPECT_EQ(model.iconBadge(), "1");
    ASSERT_EQ(model.attentionRows().size(), 1);
    const QVariantMap row = model.attentionRows().front().toMap();
    EXPECT_EQ(row.value("title").toString(), "1 workspace issue");
    EXPECT_EQ(row.value("actionTitle").toString(), "Review");

    // Presses by the name the row itself carries, which ties the rows shown to the names that
    // press understands.
    EXPECT_EQ(pressAndRecord(model, row.value("name").toString()), (std::vector<std::string>{"openApp", "dismiss"}));
    EXPECT_EQ(store.selection(), AppSection::activity);
    EXPECT_EQ(store.activityFeed(), WorkspaceActivityFeed::issues);
}

// The last case adds up as 1 for the finding, 1 for the two blocked clients together and 3 issues,
// which makes 5. The three issues are the pending deployment and the two discovery warnings.
TEST_F(MenuBarPanelModelTest, ShowsTheRowsForNoneOneAndFiveItems) {
    const struct {
        const char* description;
        std::function<void(AppStore&)> arrange;
        QString statusLine;
        std::vector<QString> rows;
    } cases[] = {
        {"nothing", [](AppStore&) {}, "Synced \u00B7 0 active", {}},
        {"one finding", [](AppStore& store) { store.setAuditReport(reportWithOneFinding()); },
         "1 item needs attention", {"1 exposed credential"}},
        {"a finding, two blocked clients and three issues",
         [](AppStore& store) {
             store.setAuditReport(reportWithOneFinding());
             store.setPermissionBlockedClients({"Claude Desktop", "Cursor"});
             store.setDeploymentStatus(DeploymentStatus::pending);
             store.setDiscoveryWarnings({"Cursor's mcp.json lists a server twice.", "Codex's config.toml is empty."});
         },
         "5 items need attention", {"1 exposed credential", "No file access", "3 workspace issues"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // Each case gets its own directory, fakes and store, so nothing arranged for one is left
        // over in the next.
        testing::TemporaryDirectory caseHome;
        FakeStoreEnvironment caseFakes{caseHome.path()};
        AppStore caseStore{caseFakes.environment()};
        row.arrange(caseStore);
        MenuBarPanelViewModel model(caseStore);
        EXPECT_EQ(model.statusLine(), row.statusLine);
        EXPECT_EQ(rowTitles(model), row.rows);
    }
}

// Three changes in a row are expected to reach the panel as a single signal on the next turn, and
// a turn after which the panel would look the same is expected to send none.
TEST_F(MenuBarPanelModelTest, FollowsTheStoreOncePerTurnOfTheEventLoop) {
    MenuBarPanelViewModel model(store);
    QSignalSpy changed(&model, &MenuBarPanelViewModel::changed);
    store.setDeploymentStatus(DeploymentStatus::pending);
    store.setAuditReport(reportWithOneFinding());
    // Discovery makes the panel busy, so the tooltip speaks of syncing and the badge is empty, yet
    // the two attention rows stay.
    store.setIsDiscovering(true);
    EXPECT_EQ(changed.count(), 0) << "nothing until the event loop turns";
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.tooltip(), "Velmo \u00B7 syncing\u2026");
    EXPECT_EQ(model.iconBadge(), "") << "no count while busy";
    EXPECT_EQ(rowTitles(model), (std::vector<QString>{"1 exposed credential", "1 workspace issue"}));

    // The search text belongs to the store but does not appear in the panel, so the count of
    // signals must stay at 1.
    store.setSearchText("git");
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1) << "a change that shows nothing new tells nobody";
}

// The order sent matters: a row that opens the main window asks for that before the panel is
// dismissed. Quitting sends no dismissal, and an unknown name sends nothing at all.
TEST_F(MenuBarPanelModelTest, EachRowDoesItsWorkThenHidesThePanel) {
    store.setAuditReport(reportWithOneFinding());
    store.setPermissionBlockedClients({"Cursor"});
    const struct {
        const char* row;
        std::vector<std::string> sent;
        // Asked of the store right after the press, with no event loop turn between, so an audit
        // or a refresh must already be marked as running by then.
        std::function<bool(const AppStore&)> done;
    } cases[] = {
        {"exposedCredentials", {"openApp", "dismiss"},
         [](const AppStore& store) { return store.selection() == AppSection::audit; }},
        // Cursor's file can be read after all: there is no folder to show,
        // and the main window stays as it was.
        {"fileAccess", {"dismiss"}, [this](const AppStore&) { return fakes.opener.requests.empty(); }},
        {"openApp", {"openApp", "dismiss"}, [](const AppStore&) { return true; }},
        {"runSecurityAudit", {"dismiss"}, [](const AppStore& store) { return store.isAuditing(); }},
        {"refresh", {"dismiss"}, [](const AppStore& store) { return store.isDiscovering(); }},
        {"quit", {"quit"}, [](const AppStore&) { return true; }},
        {"noSuchRow", {}, [](const AppStore&) { return true; }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.row);
        // The model is new for each row but the store is shared, so what earlier presses set in it
        // is still there for the later ones.
        MenuBarPanelViewModel model(store);
        EXPECT_EQ(pressAndRecord(model, row.row), row.sent);
        EXPECT_TRUE(row.done(store));
    }
}

} // namespace
} // namespace velmo
