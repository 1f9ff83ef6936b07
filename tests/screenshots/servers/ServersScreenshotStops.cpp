// The servers screens' stops: the list with a row in each trailing state,
// the empty store, the inspector on each of its tabs, and the add sheet in
// its two modes with validation messages.
#include "ScreenshotTour.h"

#include "store/AppStore.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <functional>
#include <set>

namespace velmo {
namespace {

QQuickItem* namedItem(QQuickItem* root, QLatin1String name) {
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = namedItem(child, name)) return found;
    return nullptr;
}

QQuickItem* namedItem(QQuickWindow* window, const char* name) {
    return namedItem(window->contentItem(), QLatin1String(name));
}

MCPServer* serverNamed(std::vector<MCPServer>& servers, std::string_view name) {
    const auto found = std::find_if(servers.begin(), servers.end(), [name](const MCPServer& s) { return s.name == name; });
    return found == servers.end() ? nullptr : &*found;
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

bool captureInspectorTabs(ScreenshotTour& tour, const char* serverName, const QString& prefix,
                          const std::vector<const char*>& tabs) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    auto servers = store.servers();
    const MCPServer* server = serverNamed(servers, serverName);
    if (!server) return false;
    store.setSelectedServerID(server->id());
    store.setShowInspector(true);
    ScreenshotTour::runFor(100);
    QQuickItem* inspector = namedItem(window, "serverInspector");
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
    QQuickItem* item = namedItem(window, field);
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
