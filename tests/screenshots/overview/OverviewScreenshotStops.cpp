// The overview family's stops: the dashboard on the demo home with its
// conflict and audit finding in the queue, the dashboard of an empty home,
// the search results, each activity feed, full and empty, and the issue of
// a server kept in two files.
#include "ScreenshotTour.h"

#include "router/RoutedActivityLog.h"
#include "store/AppStore.h"
#include "store/RouterEntry.h"

#include <QQuickWindow>
#include <filesystem>

namespace velmo {
namespace {

// The routed-call log moved aside while it lives, so that the pages opened
// meanwhile load no calls; each page keeps the calls it loaded itself.
class RoutedLogAside {
public:
    explicit RoutedLogAside(const AppStore& store)
        : log_(RoutedActivityLog(store.environment().workspaceRoot).url()), aside_(log_.string() + ".aside") {
        std::filesystem::rename(log_, aside_);
    }
    ~RoutedLogAside() { std::filesystem::rename(aside_, log_); }
    RoutedLogAside(const RoutedLogAside&) = delete;
    RoutedLogAside& operator=(const RoutedLogAside&) = delete;

private:
    std::filesystem::path log_;
    std::filesystem::path aside_;
};

// The demo home's Visual Studio Code file defines a server differently,
// and Devin Desktop's holds a plain-text key: importing the one and
// scanning the files put both in the queue.
bool captureDashboard(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    store.setSelection(AppSection::overview);
    store.importClient("Visual Studio Code");
    store.runSecurityAudit(false, true);
    bool written = tour.waitUntilStoreIdle();
    store.setWorkspaceNotice(std::nullopt);
    // The scan stamps its report with the system's clock, not the tour's
    // frozen one; a scan twelve minutes before the frozen moment reads as
    // it would for a user.
    if (auto report = store.auditReport()) {
        report->completedAt = store.environment().runtime.wallNow() - std::chrono::minutes(12);
        store.setAuditReport(std::move(report));
    }
    // Leaving and coming back loads the savings and routed calls afresh.
    store.setSelection(AppSection::settings);
    store.setSelection(AppSection::overview);
    written &= tour.waitUntilStoreIdle();
    written &= tour.captureInBothAppearances(tour.window(), QStringLiteral("overview-dashboard"));
    return written;
}

// The values an empty home has, for one picture, and the demo home's back.
bool captureEmptyDashboard(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    const auto servers = store.servers();
    const auto clients = store.clients();
    const auto activity = store.activity();
    const auto report = store.auditReport();
    const auto conflicts = store.configurationConflicts();
    const auto secrets = store.managedSecrets();
    const auto savings = store.contextSavings();
    const auto history = store.savingsHistory();
    const auto warnings = store.discoveryWarnings();
    const auto blocked = store.permissionBlockedClients();
    const auto deployment = store.deploymentStatus();
    store.setServers({});
    store.setClients({});
    store.setActivity({});
    store.setAuditReport(std::nullopt);
    store.setConfigurationConflicts({});
    store.setManagedSecrets({});
    store.setContextSavings(std::nullopt);
    store.setSavingsHistory({});
    store.setDiscoveryWarnings({});
    store.setPermissionBlockedClients({});
    store.setDeploymentStatus(DeploymentStatus::deployed);
    bool written = true;
    {
        // Leaving and coming back loads the (now missing) routed calls.
        const RoutedLogAside noCalls(store);
        store.setSelection(AppSection::settings);
        store.setSelection(AppSection::overview);
        written &= tour.waitUntilStoreIdle();
        store.setContextSavings(std::nullopt);
        store.setSavingsHistory({});
        written &= tour.captureInBothAppearances(tour.window(), QStringLiteral("overview-dashboard-empty-home"));
    }
    store.setServers(servers);
    store.setClients(clients);
    store.setActivity(activity);
    store.setAuditReport(report);
    store.setConfigurationConflicts(conflicts);
    store.setManagedSecrets(secrets);
    store.setContextSavings(savings);
    store.setSavingsHistory(history);
    store.setDiscoveryWarnings(warnings);
    store.setPermissionBlockedClients(blocked);
    store.setDeploymentStatus(deployment);
    return written;
}

bool captureSearch(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    store.setSelection(AppSection::overview);
    store.setSearchText("git");
    bool written = tour.captureInBothAppearances(tour.window(), QStringLiteral("overview-search-results"));
    store.setSearchText("no such thing");
    written &= tour.captureInBothAppearances(tour.window(), QStringLiteral("overview-search-no-matches"));
    store.setSearchText("");
    return written;
}

bool captureActivityFeeds(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    store.setSelection(AppSection::activity);
    bool written = true;
    for (const auto& [feed, name] : {std::pair{WorkspaceActivityFeed::issues, "activity-issues"},
                                     std::pair{WorkspaceActivityFeed::configuration, "activity-configuration"},
                                     std::pair{WorkspaceActivityFeed::routedCalls, "activity-routed-calls"}}) {
        store.setActivityFeed(feed);
        written &= tour.waitUntilStoreIdle();
        written &= tour.captureInBothAppearances(tour.window(), QString::fromLatin1(name));
    }
    store.setActivityFeed(WorkspaceActivityFeed::configuration);
    store.setSelection(AppSection::overview);
    return written;
}

// Turns the page to the feed and waits for the load the turn starts.
bool showFeed(ScreenshotTour& tour, WorkspaceActivityFeed feed) {
    tour.store().setActivityFeed(feed);
    return tour.waitUntilStoreIdle();
}

// The routed calls with no log yet, once with the router in the workspace
// and once without it, whose empty state then points to routed mode.
bool captureEmptyRoutedCalls(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    const RoutedLogAside noLog(store);
    bool written = showFeed(tour, WorkspaceActivityFeed::routedCalls);
    written &= tour.captureInBothAppearances(tour.window(), QStringLiteral("activity-routed-calls-empty"));
    const auto servers = store.servers();
    auto withoutRouter = servers;
    std::erase_if(withoutRouter, [](const MCPServer& server) { return isRouterEntry(server); });
    store.setServers(withoutRouter);
    written &= tour.captureInBothAppearances(tour.window(), QStringLiteral("activity-routed-calls-empty-no-router"));
    store.setServers(servers);
    written &= showFeed(tour, WorkspaceActivityFeed::configuration);
    return written;
}

// Each feed with nothing to show: no issue (every checked server healthy,
// no drifted client, no warning, nothing to sync), no configuration event,
// no routed call.
bool captureEmptyActivityFeeds(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    const AllClearStaging allClear(store);
    const auto activity = store.activity();
    store.setActivity({});
    store.setSelection(AppSection::activity);
    bool written = true;
    for (const auto& [feed, name] : {std::pair{WorkspaceActivityFeed::issues, "activity-issues-empty"},
                                     std::pair{WorkspaceActivityFeed::configuration, "activity-configuration-empty"}}) {
        written &= showFeed(tour, feed);
        written &= tour.captureInBothAppearances(tour.window(), QString::fromLatin1(name));
    }
    written &= captureEmptyRoutedCalls(tour);
    store.setActivity(activity);
    store.setSelection(AppSection::overview);
    return written;
}

// A server file set aside because another holds the same server, as a
// save cut short by an older version leaves it.
bool captureServerStoredTwice(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    const auto summary = store.workspaceSummary();
    if (store.servers().empty())
        return false;
    const auto& server = store.servers().front();
    auto twice = summary;
    twice.duplicateServerFiles = {{server.id(), server.name, server.name + ".json", server.name + "-x.json"}};
    store.setWorkspaceSummary(twice);
    store.setSelection(AppSection::activity);
    store.setActivityFeed(WorkspaceActivityFeed::issues);
    const bool written = tour.captureInBothAppearances(tour.window(), QStringLiteral("activity-issues-server-stored-twice"));
    store.setActivityFeed(WorkspaceActivityFeed::configuration);
    store.setSelection(AppSection::overview);
    store.setWorkspaceSummary(summary);
    return written;
}

bool runOverviewStops(ScreenshotTour& tour) {
    bool written = captureDashboard(tour);
    written &= captureEmptyDashboard(tour);
    written &= captureSearch(tour);
    written &= captureActivityFeeds(tour);
    written &= captureEmptyActivityFeeds(tour);
    written &= captureServerStoredTwice(tour);
    return written;
}

// Late in the tour: the import changes the demo workspace.
const ScreenshotStops overviewStops("overview", 80, runOverviewStops);

} // namespace
} // namespace velmo
