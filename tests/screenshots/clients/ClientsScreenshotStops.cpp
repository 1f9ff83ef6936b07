// The clients family's stops, from the demo home's data: the clients list
// with the inspector, a JSON preview with its diff open and with its busy
// and error footers, the Codex preview's summaries and diff, a security fix
// blocked by a key the client may not use, the side-by-side view of a file
// too large to diff, and the sync-state popover.
#include "ScreenshotTour.h"

#include "store/AppStore.h"

#include <QObject>
#include <QQuickItem>
#include <QVariant>
#include <QQuickWindow>

#include <algorithm>
#include <string>
#include <string_view>

namespace velmo {
namespace {

// Every object of the name: a page being replaced may still hold its own.
void setOnEvery(QQuickWindow* window, const QString& name, const char* property, const QVariant& value) {
    for (QObject* object : window->findChildren<QObject*>(name)) object->setProperty(property, value);
}

// The sheet's sections scrolled to their end, where the diff is.
void scrollPreviewToEnd(QQuickWindow* window) {
    for (QObject* scroller : window->findChildren<QObject*>(QStringLiteral("previewScroller")))
        if (auto* flickable = scroller->property("contentItem").value<QObject*>())
            flickable->setProperty("contentY", flickable->property("contentHeight").toReal() -
                                                   flickable->property("height").toReal());
    ScreenshotTour::runFor(300);
}

bool captureList(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    tour.store().setSelection(AppSection::clients);
    ScreenshotTour::runFor(300);
    bool written = tour.captureInBothAppearances(window, QStringLiteral("clients-list"));
    // Cursor was changed by hand since its last sync.
    setOnEvery(window, QStringLiteral("clientsViewModel"), "selectedClientName", QStringLiteral("Cursor"));
    ScreenshotTour::runFor(300);
    written &= tour.captureInBothAppearances(window, QStringLiteral("clients-inspector-changed-outside"));
    return written;
}

AgentClient* clientNamed(std::vector<AgentClient>& clients, std::string_view name) {
    const auto found = std::find_if(clients.begin(), clients.end(), [name](const AgentClient& c) { return c.name == name; });
    return found == clients.end() ? nullptr : &*found;
}

// The rows' other states at once: Claude Desktop to restart, Claude Code
// waiting for a new session, Devin Desktop connected with changes ready to
// sync, Codex with no file yet (ready to set up) and a client Velmo only
// detects; then, with
// no server in the workspace, Visual Studio Code and Devin Desktop without
// a file (no configuration yet).
CanonicalWorkspaceSummary withImportedClient(CanonicalWorkspaceSummary summary, const std::string& clientName) {
    summary.importedClients.push_back(clientName);
    return summary;
}

bool captureRowStates(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    const auto clients = store.clients();
    const auto deployment = store.deploymentStatus();
    const auto synced = store.clientsSyncedSinceWorkspaceChange();
    const auto summary = store.workspaceSummary();
    auto staged = clients;
    if (AgentClient* codex = clientNamed(staged, "OpenAI Codex")) codex->configPath.reset();
    AgentClient detected;
    detected.name = "Windsurf";
    detected.symbol = "sparkles";
    detected.configPath = "~/.codeium/windsurf/mcp_config.json";
    detected.state = ClientConnectionState::notWired;
    staged.push_back(detected);
    store.setClients(staged);
    store.setWorkspaceSummary(withImportedClient(summary, "Devin Desktop"));
    // The two just synced, before the latest change reached the others.
    store.setDeploymentStatus(DeploymentStatus::pending);
    store.setClientsSyncedSinceWorkspaceChange({"Claude Desktop", "Claude Code"});
    store.setClientsNeedingRestart({"Claude Desktop", "Claude Code"});
    store.setSelection(AppSection::clients);
    bool written = tour.captureInBothAppearances(tour.window(), QStringLiteral("clients-list-states"));

    for (const char* name : {"Visual Studio Code", "Devin Desktop"})
        if (AgentClient* client = clientNamed(staged, name)) client->configPath.reset();
    auto empty = summary;
    empty.serverCount = 0;
    store.setClients(staged);
    store.setWorkspaceSummary(empty);
    store.setClientsNeedingRestart({});
    store.setDeploymentStatus(deployment);
    store.setClientsSyncedSinceWorkspaceChange(synced);
    written &= tour.captureInBothAppearances(tour.window(), QStringLiteral("clients-list-no-configuration"));

    store.setWorkspaceSummary(summary);
    store.setClients(clients);
    return written;
}

// A connected client in routed mode, in the inspector: Claude Code, which
// the demo home synced through the router.
bool captureRouted(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    tour.store().setSelection(AppSection::clients);
    setOnEvery(window, QStringLiteral("clientsViewModel"), "selectedClientName", QStringLiteral("Claude Code"));
    const bool shown = ScreenshotTour::waitFor(
        [window] {
            QQuickItem* name = ScreenshotTour::shownItem(window, "inspectorClientName");
            return name && name->property("text").toString() == QStringLiteral("Claude Code");
        },
        "Claude Code's inspector");
    return shown && tour.captureInBothAppearances(window, QStringLiteral("clients-inspector-routed"));
}

// Opens the sheet's technical details and waits for its diff.
void openTechnicalDetails(QQuickWindow* window, const QString& kind) {
    setOnEvery(window, QStringLiteral("deploymentPreviewModel-") + kind, "showsTechnicalDetails", true);
    ScreenshotTour::runFor(800);
    scrollPreviewToEnd(window);
}

bool capturePreview(ScreenshotTour& tour, const QString& name, const QString& kind, bool withDiff) {
    if (withDiff) openTechnicalDetails(tour.window(), kind);
    return tour.captureInBothAppearances(tour.window(), name);
}

bool capturePreviews(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    store.previewClient("Claude Desktop");
    bool written = tour.waitUntilStoreIdle();
    written &= capturePreview(tour, QStringLiteral("clients-sheet-claude-preview"), QStringLiteral("claude"), false);
    written &= capturePreview(tour, QStringLiteral("clients-sheet-claude-preview-diff"), QStringLiteral("claude"), true);

    // The same preview as a security fix whose key Claude Desktop may not use.
    if (auto preview = store.claudePreview()) {
        preview->disallowedKeychainSecretNames = {"GITHUB_PERSONAL_ACCESS_TOKEN"};
        store.setSecurityFixClientName("Claude Desktop");
        store.setClaudePreview(std::move(preview));
        ScreenshotTour::runFor(300);
        written &= tour.captureInBothAppearances(tour.window(), QStringLiteral("clients-sheet-security-fix-blocked-key"));
        // In the smallest window the sheet shrinks and keeps its footer.
        tour.window()->resize(960, 640);
        ScreenshotTour::runFor(300);
        written &= tour.captureInBothAppearances(tour.window(), QStringLiteral("clients-sheet-security-fix-blocked-key-960x640"));
        tour.window()->resize(1200, 760);
        ScreenshotTour::runFor(300);
    } else {
        written = false;
    }
    store.dismissClientPreview("Claude Desktop");
    ScreenshotTour::runFor(300);

    store.prepareCodexPreview();
    written &= tour.waitUntilStoreIdle();
    written &= capturePreview(tour, QStringLiteral("clients-sheet-codex-preview-summary"), QStringLiteral("codex"), false);
    written &= capturePreview(tour, QStringLiteral("clients-sheet-codex-preview"), QStringLiteral("codex"), true);
    store.setShowCodexPreview(false);
    ScreenshotTour::runFor(300);
    return written;
}

// The footer of Claude Desktop's preview while the store works, then after
// an apply the store refused: the preview holds a key Claude Desktop may
// not receive.
bool capturePreviewFooters(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    store.previewClient("Claude Desktop");
    bool written = tour.waitUntilStoreIdle();
    store.setIsWorkspaceBusy(true);
    written &= tour.captureInBothAppearances(tour.window(), QStringLiteral("clients-sheet-claude-preview-busy"));
    store.setIsWorkspaceBusy(false);
    store.applyClientPreview("Claude Desktop");
    written &= tour.waitUntilStoreIdle() && store.workspaceError().has_value();
    written &= tour.captureInBothAppearances(tour.window(), QStringLiteral("clients-sheet-claude-preview-error"));
    store.setWorkspaceError(std::nullopt);
    store.dismissClientPreview("Claude Desktop");
    ScreenshotTour::runFor(300);
    return written;
}

// A managed member of 600 entries against one of 700: past the bound of
// line pairs, so the sheet shows both whole.
bool captureLargeFile(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    const auto members = [](int count) {
        std::string text = "{\n  \"mcpServers\": {\n";
        for (int index = 0; index < count; ++index)
            text += "    \"server-" + std::to_string(index) + "\": {\"command\": \"npx\"},\n";
        return text + "    \"last\": {}\n  }\n}\n";
    };
    ClientDeploymentPreview preview;
    preview.clientName = "Claude Code";
    preview.targetURL = "~/.claude.json";
    preview.configurationSectionName = "mcpServers";
    preview.originalText = members(600);
    preview.proposedText = members(700);
    preview.deployedServerCount = 701;
    store.setClaudeCodePreview(preview);
    store.setShowClaudeCodePreview(true);
    ScreenshotTour::runFor(300);
    openTechnicalDetails(tour.window(), QStringLiteral("claudeCode"));
    bool written = tour.captureInBothAppearances(tour.window(), QStringLiteral("clients-sheet-large-file-fallback"));
    store.dismissClientPreview("Claude Code");
    ScreenshotTour::runFor(300);
    return written;
}

// A preview whose file already matches: "No differences".
bool captureNoDifferences(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    const std::string text = "{\n  \"mcpServers\": {\n    \"github\": {\"command\": \"npx\"}\n  }\n}\n";
    ClientDeploymentPreview preview;
    preview.clientName = "Claude Code";
    preview.targetURL = "~/.claude.json";
    preview.configurationSectionName = "mcpServers";
    preview.originalText = text;
    preview.proposedText = text;
    preview.deployedServerCount = 1;
    store.setClaudeCodePreview(preview);
    store.setShowClaudeCodePreview(true);
    ScreenshotTour::runFor(300);
    openTechnicalDetails(tour.window(), QStringLiteral("claudeCode"));
    bool written = tour.captureInBothAppearances(tour.window(), QStringLiteral("clients-sheet-no-differences"));
    store.dismissClientPreview("Claude Code");
    ScreenshotTour::runFor(300);
    return written;
}

bool capturePopover(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    store.setShowDeploymentState(true);
    ScreenshotTour::runFor(400);
    const bool written = tour.captureInBothAppearances(tour.window(), QStringLiteral("clients-popover-sync-state"));
    store.setShowDeploymentState(false);
    ScreenshotTour::runFor(300);
    return written;
}

bool runClientsStops(ScreenshotTour& tour) {
    bool written = captureList(tour);
    written &= capturePreviews(tour);
    written &= capturePreviewFooters(tour);
    written &= captureLargeFile(tour);
    written &= captureNoDifferences(tour);
    written &= capturePopover(tour);
    written &= captureRowStates(tour);
    written &= captureRouted(tour);
    tour.store().setSelection(AppSection::overview);
    return written;
}

const ScreenshotStops clientsStops("clients", 40, runClientsStops);

} // namespace
} // namespace velmo
