// The servers screens' stops: the list with a row in each trailing state,
// the empty store, the inspector on each of its tabs (with more tools than
// it lists, without tools, of a discovered server), and the add sheet in
// its two modes with validation messages.
#include "ScreenshotTour.h"

#include "store/AppStore.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <optional>
#include <set>

namespace velmo {
namespace {

MCPServer* serverNamed(std::vector<MCPServer>& servers, std::string_view name) {
    const auto found = std::find_if(servers.begin(), servers.end(), [name](const MCPServer& s) { return s.name == name; });
    return found == servers.end() ? nullptr : &*found;
}

// Selects the named server with its inspector shown; its id, or none when
// the store has no server of that name.
std::optional<UUID> inspectServer(AppStore& store, std::string_view name) {
    auto servers = store.servers();
    const MCPServer* server = serverNamed(servers, name);
    if (!server) return std::nullopt;
    store.setSelectedServerID(server->id());
    store.setShowInspector(true);
    return server->id();
}

// The demo home's rows as they load, with one server being checked and one
// active and healthy server that no client carries yet, so that every
// trailing state shows at once.
bool captureList(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    const auto servers = store.servers();
    auto staged = servers;
    std::set<UUID> checking;
    for (MCPServer& server : staged) {
        if (server.name == "Filesystem") checking.insert(server.id());
        if (server.name == "Fetch") {
            server.isActive = true;
            server.health = HealthState::healthy;
        }
    }
    store.setServers(staged);
    store.setCheckingServerIDs(checking);
    store.setSelection(AppSection::servers);
    bool written = tour.captureInBothAppearances(window, QStringLiteral("servers-list"));
    store.setCheckingServerIDs({});
    store.setServers(servers);
    return written;
}

// The named server's inspector, shown; null when the store has no such server.
QQuickItem* openInspector(ScreenshotTour& tour, const char* serverName);
bool captureInspectorTabs(ScreenshotTour& tour, const char* serverName, const QString& prefix,
                          const std::vector<const char*>& tabs);

// Six servers checked and failing, one for each remedy the rows offer
// (Check, Edit, How to install, Sign in, Retry, and Cancel sign-in while a
// sign-in runs), staged on the demo home's first servers.
bool captureRemedies(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    const auto servers = store.servers();
    struct Failure {
        const char* command;
        const char* detail;
        bool signingIn;
    };
    const Failure failures[] = {
        {"http://localhost:5432/mcp", "Connection refused", false},
        {"/opt/tools/notes-server --stdio", "The command could not be found.", false},
        {"npx -y @acme/notes-mcp", "Node.js is not installed.", false},
        {"https://mcp.example.com/mcp", "HTTP 401 Unauthorized", false},
        {"uvx acme-tickets", "The server exited with status 1.", false},
        {"https://login.example.com/mcp", "HTTP 401 Unauthorized", true},
    };
    auto staged = servers;
    std::set<UUID> signingIn;
    const auto now = store.environment().runtime.wallNow();
    for (std::size_t index = 0; index < std::size(failures) && index < staged.size(); ++index) {
        MCPServer& server = staged[index];
        server.isActive = true;
        server.health = HealthState::offline;
        server.lastCheckedAt = now;
        server.command = failures[index].command;
        server.healthDetail = failures[index].detail;
        if (failures[index].signingIn) signingIn.insert(server.id());
    }
    store.setServers(staged);
    store.setSigningInServerIDs(signingIn);
    store.setSelection(AppSection::servers);
    bool written = tour.captureInBothAppearances(tour.window(), QStringLiteral("servers-list-remedies"));
    store.setSigningInServerIDs({});
    store.setServers(servers);
    return written;
}

// The first scan, before any server is known.
bool captureFirstScan(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    const auto servers = store.servers();
    const auto discovered = store.discoveredServers();
    const auto summary = store.discoverySummary();
    store.setServers({});
    store.setDiscoveredServers({});
    store.setDiscoverySummary({});
    store.setIsDiscovering(true);
    bool written = ScreenshotTour::shownItem(tour.window(), "discoveryLoading") != nullptr;
    written &= tour.captureInBothAppearances(tour.window(), QStringLiteral("servers-first-scan"));
    store.setIsDiscovering(false);
    store.setDiscoverySummary(summary);
    store.setServers(servers);
    store.setDiscoveredServers(discovered);
    return written;
}

// The inspector while a check runs, one picture per phase.
bool captureReadinessPhases(ScreenshotTour& tour, const char* serverName) {
    AppStore& store = tour.store();
    const auto serverID = inspectServer(store, serverName);
    if (!serverID) return false;
    store.setCheckingServerIDs({*serverID});
    bool written = true;
    for (const auto& [phase, name] : {std::pair{ServerHealthCheckPhase::keychainAccess, "keyring"},
                                      std::pair{ServerHealthCheckPhase::connecting, "connecting"},
                                      std::pair{ServerHealthCheckPhase::listingTools, "listing-tools"}}) {
        store.setServerHealthCheckPhases({{*serverID, phase}});
        written &= tour.captureInBothAppearances(tour.window(), QStringLiteral("servers-inspector-checking-") +
                                                                    QString::fromLatin1(name));
    }
    store.setServerHealthCheckPhases({});
    store.setCheckingServerIDs({});
    return written;
}

// The inspector scrolled to the end of its content.
void scrollInspectorToEnd(QQuickWindow* window) {
    QQuickItem* scroller = ScreenshotTour::shownItem(window, "inspectorScroller");
    QObject* flickable = scroller ? scroller->property("contentItem").value<QObject*>() : nullptr;
    if (!flickable) return;
    const qreal end = flickable->property("contentHeight").toReal() - scroller->height();
    flickable->setProperty("contentY", std::max<qreal>(0, end));
    ScreenshotTour::runFor(200);
}

// A server with more tools than the tab lists: its first rows, then, at
// the end of the list, "Showing 40 of 64 tools."
bool captureManyTools(ScreenshotTour& tour, const char* serverName) {
    AppStore& store = tour.store();
    const auto servers = store.servers();
    auto staged = servers;
    MCPServer* server = serverNamed(staged, serverName);
    if (!server) return false;
    server->tools.clear();
    for (int index = 0; index < 64; ++index) {
        MCPTool tool;
        tool.name = "tool_" + std::to_string(index + 1);
        tool.summary = "Does step " + std::to_string(index + 1) + " of the workflow.";
        server->tools.push_back(tool);
    }
    store.setServers(staged);
    QQuickItem* inspector = openInspector(tour, serverName);
    bool written = inspector != nullptr;
    if (inspector) {
        inspector->setProperty("tab", QStringLiteral("Tools"));
        written &= tour.captureInBothAppearances(tour.window(), QStringLiteral("servers-inspector-many-tools"));
        scrollInspectorToEnd(tour.window());
        written &= ScreenshotTour::shownItem(tour.window(), "toolsLimitNote") != nullptr;
        written &= tour.captureInBothAppearances(tour.window(), QStringLiteral("servers-inspector-many-tools-end"));
        inspector->setProperty("tab", QStringLiteral("Overview"));
    }
    store.setServers(servers);
    return written;
}

// The tools tab of a server without tools: the demo home's Fetch, never
// checked and imported from a client's file ("Tools not loaded"), then the same
// server checked healthy with an empty tool list ("No tools reported").
bool captureWithoutTools(ScreenshotTour& tour, const char* serverName) {
    AppStore& store = tour.store();
    const auto servers = store.servers();
    auto staged = servers;
    MCPServer* server = serverNamed(staged, serverName);
    if (!server || !server->tools.empty() || server->lastCheckedAt) return false;
    bool written = captureInspectorTabs(tour, serverName, QStringLiteral("servers-inspector-unchecked-"), {"Tools"});
    server->isActive = true;
    server->health = HealthState::healthy;
    server->lastCheckedAt = store.environment().runtime.wallNow() - std::chrono::minutes(3);
    store.setServers(staged);
    written &= captureInspectorTabs(tour, serverName, QStringLiteral("servers-inspector-checked-empty-"), {"Tools"});
    store.setServers(servers);
    return written;
}

// The inspector of a server found in a client's file and not yet managed:
// the demo home's Playwright, which only Cursor's file holds (a global npm
// package is discovered too, but its inspector offers Connect instead).
bool captureDiscovered(ScreenshotTour& tour) {
    const auto servers = tour.store().servers();
    const auto found = std::find_if(servers.begin(), servers.end(), [](const MCPServer& s) {
        return s.isDiscovered && !s.isGlobalNPMInstallation;
    });
    if (found == servers.end()) {
        std::fprintf(stderr, "velmo-screenshots: the demo home has no server discovered in a client's file\n");
        return false;
    }
    return captureInspectorTabs(tour, found->name.c_str(), QStringLiteral("servers-inspector-discovered-"), {"Overview"});
}

bool captureEmpty(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    const auto servers = store.servers();
    const auto discovered = store.discoveredServers();
    store.setServers({});
    store.setDiscoveredServers({});
    bool written = tour.captureInBothAppearances(window, QStringLiteral("servers-empty"));
    store.setServers(servers);
    store.setDiscoveredServers(discovered);
    return written;
}

QQuickItem* openInspector(ScreenshotTour& tour, const char* serverName) {
    if (!inspectServer(tour.store(), serverName)) return nullptr;
    return ScreenshotTour::shownItem(tour.window(), "serverInspector");
}

bool captureInspectorTabs(ScreenshotTour& tour, const char* serverName, const QString& prefix,
                          const std::vector<const char*>& tabs) {
    QQuickWindow* window = tour.window();
    QQuickItem* inspector = openInspector(tour, serverName);
    if (!inspector) return false;
    bool written = true;
    for (const char* tab : tabs) {
        inspector->setProperty("tab", QString::fromLatin1(tab));
        written &= tour.captureInBothAppearances(window, prefix + QString::fromLatin1(tab).toLower());
    }
    inspector->setProperty("tab", QStringLiteral("Overview"));
    return written;
}

// The sheet's command field given a text, as if typed.
bool typeIntoSheet(QQuickWindow* window, const char* field, const QString& text) {
    QQuickItem* item = ScreenshotTour::namedItem(window, field);
    if (!item) return false;
    QMetaObject::invokeMethod(item, "insert", Q_ARG(int, 0), Q_ARG(QString, text));
    return true;
}

bool captureAddSheet(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    bool written = true;
    store.setShowAddServer(true);
    ScreenshotTour::runFor(100);
    written &= typeIntoSheet(window, "nameField", QStringLiteral("GitHub"));
    written &= typeIntoSheet(window, "commandField", QStringLiteral("http://mcp.example.com/mcp"));
    written &= tour.captureInBothAppearances(window, QStringLiteral("servers-add-sheet-command"));
    store.setShowAddServer(false);
    ScreenshotTour::runFor(100);
    store.setShowAddServer(true);
    ScreenshotTour::runFor(100);
    written &= typeIntoSheet(
        window, "commandField",
        QStringLiteral("{\"mcpServers\":{\"acme-search\":{\"url\":\"https://search.example/mcp\",\"headers\":"
                       "{\"Authorization\":\"example-only-value\"}},\"notes\":{\"command\":\"npx\"},"
                       "\"tickets\":{\"command\":\"uvx\"}}}"));
    written &= tour.captureInBothAppearances(window, QStringLiteral("servers-add-sheet-json"));
    store.setShowAddServer(false);
    ScreenshotTour::runFor(100);
    return written;
}

bool runServersStops(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    const auto selection = store.selectedServerID();
    bool written = captureList(tour);
    written &= captureEmpty(tour);
    written &= captureInspectorTabs(tour, "GitHub", QStringLiteral("servers-inspector-"), {"Overview", "Tools", "Config"});
    written &= captureInspectorTabs(tour, "Sentry", QStringLiteral("servers-inspector-failing-"), {"Overview", "Tools"});
    written &= captureRemedies(tour);
    written &= captureFirstScan(tour);
    written &= captureReadinessPhases(tour, "GitHub");
    written &= captureManyTools(tour, "GitHub");
    written &= captureWithoutTools(tour, "Fetch");
    written &= captureDiscovered(tour);
    written &= captureAddSheet(tour);
    store.setSelectedServerID(selection);
    store.setSelection(AppSection::overview);
    // The page just left goes now: the tour may end before the event loop
    // runs again, and a page deleted after the application would reach for
    // fonts that are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return written;
}

const ScreenshotStops serversStops("servers", 20, runServersStops);

} // namespace
} // namespace velmo
