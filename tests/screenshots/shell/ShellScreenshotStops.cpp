// The shell's stops: every section's page, the root sheets and alerts, the
// tray panel and icon, and the command bar.
#include "ScreenshotTour.h"

#include "app/ApplicationDelegate.h"
#include "app/MenuBarController.h"
#include "app/MenuBarIcon.h"
#include "store/AppStore.h"
#include "store/CommandBus.h"
#include "ui/shell/SectionTitles.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QQuickWindow>

#include <cstdio>
#include <functional>
#include <vector>

namespace velmo {
namespace {

// "MCP Servers" is main-window-mcp-servers.
QString sectionFileName(AppSection section) {
    return QStringLiteral("main-window-") +
           QString::fromStdString(SectionTitles::title(section)).toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
}

MCPServer demoServer() {
    MCPServer server;
    server.name = "GitHub";
    server.command = "npx -y @modelcontextprotocol/server-github";
    server.transport = "stdio";
    server.sourceClients = {"Claude Desktop", "Cursor"};
    return server;
}

ManagedSecret demoSecret() {
    ManagedSecretFields fields;
    fields.displayName = "GitHub token";
    fields.environmentName = "GITHUB_PERSONAL_ACCESS_TOKEN";
    fields.provider = SecretProvider::github;
    return ManagedSecret(fields);
}

// Every section's page under the toolbar, then the overview with the demo
// home's work modes, a pending sync, a discovery warning and a notice staged
// over its own items to review, and the narrow sidebar.
bool captureSections(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    bool written = true;
    for (const AppSection section : allCases<AppSection>()) {
        store.setSelection(section);
        written &= tour.captureInBothAppearances(window, sectionFileName(section));
    }
    store.setSelection(AppSection::overview);
    const DeploymentStatus deployment = store.deploymentStatus();
    const std::vector<std::string> warnings = store.discoveryWarnings();
    store.setDeploymentStatus(DeploymentStatus::pending);
    store.setDiscoveryWarnings({"Cursor's mcp.json lists a server twice."});
    store.setWorkspaceNotice("Claude Desktop is synced.");
    written &= tour.captureInBothAppearances(window, QStringLiteral("main-window-overview-work-modes"));
    store.setWorkspaceNotice(std::nullopt);
    store.setIsDiscovering(true);
    written &= tour.capture(window, QStringLiteral("main-window-overview-syncing-dark"));
    store.setIsDiscovering(false);
    store.setDeploymentStatus(deployment);
    store.setDiscoveryWarnings(warnings);

    window->resize(1000, 760);
    written &= tour.capture(window, QStringLiteral("main-window-narrow-dark"));
    window->resize(1200, 760);
    return written;
}

// Each root sheet, the removal dialog and the key alert, one at a time,
// each opened by its store value and closed the same way.
bool captureModals(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    struct Modal {
        const char* name;
        std::function<void()> open;
        std::function<void()> close;
    };
    const auto flag = [&store](void (AppStore::*set)(bool)) {
        return std::pair<std::function<void()>, std::function<void()>>{[&store, set] { (store.*set)(true); },
                                                                        [&store, set] { (store.*set)(false); }};
    };
    const auto sheet = [&](const char* name, void (AppStore::*set)(bool)) {
        const auto [open, close] = flag(set);
        return Modal{name, open, close};
    };
    const std::vector<Modal> modals{
        sheet("sheet-add-server", &AppStore::setShowAddServer),
        {"sheet-edit-server", [&] { store.setEditingServer(demoServer()); }, [&] { store.setEditingServer(std::nullopt); }},
        {"sheet-support", [&] { store.setPendingSupportRequest(SupportRequestCategory::problem); },
         [&] { store.setPendingSupportRequest(std::nullopt); }},
        {"sheet-legal-security", [&] { store.setPresentedLegalDocument(LegalDocument::security); },
         [&] { store.setPresentedLegalDocument(std::nullopt); }},
        {"dialog-remove-server", [&] { store.setPendingRemovalServer(demoServer()); },
         [&] { store.setPendingRemovalServer(std::nullopt); }},
        sheet("sheet-codex-preview-empty", &AppStore::setShowCodexPreview),
        {"sheet-claude-preview",
         [&] {
             ClientDeploymentPreview preview;
             preview.clientName = "Claude Desktop";
             store.setClaudePreview(preview);
             store.setShowClaudePreview(true);
         },
         [&] {
             store.setShowClaudePreview(false);
             store.setClaudePreview(std::nullopt);
         }},
        sheet("sheet-claude-code-preview-empty", &AppStore::setShowClaudeCodePreview),
        sheet("sheet-client-preview-empty", &AppStore::setShowGenericClientPreview),
        sheet("sheet-secret-editor", &AppStore::setShowSecretEditor),
        sheet("sheet-secret-attachment", &AppStore::setShowSecretAttachment),
        sheet("sheet-project-attachment", &AppStore::setShowProjectAttachment),
        sheet("sheet-missing-secret", &AppStore::setShowMissingSecretResolver),
        sheet("sheet-prompt-editor", &AppStore::setShowPromptEditor),
        sheet("sheet-prompt-renderer", &AppStore::setShowPromptRenderer),
        {"alert-remove-secret",
         [&] {
             const ManagedSecret secret = demoSecret();
             store.setKeyUsageByName({{secret.environmentName, {SecretServerUsage{.serverName = "GitHub"}}}});
             store.setPendingSecretDeletion(secret);
             store.setShowDeleteSecretWarning(true);
         },
         [&] {
             store.setShowDeleteSecretWarning(false);
             store.setPendingSecretDeletion(std::nullopt);
             store.setKeyUsageByName({});
         }},
    };
    bool written = true;
    store.setSelection(AppSection::servers);
    for (const Modal& modal : modals) {
        modal.open();
        written &= tour.capture(window, QString::fromLatin1(modal.name) + QStringLiteral("-dark"));
        modal.close();
    }
    store.setSelection(AppSection::overview);
    return written;
}

// The tray panel on the demo home as its files left it (the exposed key the
// audit found, the failing server and the drifted client), then with a
// client whose file is refused and the pending sync staged over it, one row
// of each kind. The panel opens under the pointer, as without a tray.
bool captureMenuBarPanel(ScreenshotTour& tour) {
    ApplicationDelegate& delegate = tour.delegate();
    AppStore& store = delegate.store();
    delegate.installMenuBar();
    MenuBarController& menuBar = *delegate.menuBar();
    menuBar.togglePanel();
    QQuickWindow* panel = menuBar.panel().window();
    if (!panel) return false;
    bool written = tour.captureInBothAppearances(panel, QStringLiteral("menu-bar-panel-demo-home"));

    const DeploymentStatus deployment = store.deploymentStatus();
    store.setPermissionBlockedClients({"Claude Desktop"});
    store.setDeploymentStatus(DeploymentStatus::pending);
    QCoreApplication::processEvents();
    written &= tour.captureInBothAppearances(panel, QStringLiteral("menu-bar-panel-three-items"));

    store.setPermissionBlockedClients({});
    store.setDeploymentStatus(deployment);
    menuBar.panel().hide();
    return written;
}

// The tray icon as trays draw it, at 22 and 48 pixels, without a count,
// with one digit and with the widest count, over a dark and a light bar.
bool captureMenuBarIcons(ScreenshotTour& tour) {
    const QStringList badges{QString(), QStringLiteral("3"), QStringLiteral("99+")};
    QImage sheet(3 * 64, 2 * 2 * 64, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&sheet);
    int row = 0;
    for (const QColor bar : {QColor(30, 30, 34), QColor(236, 236, 240)}) {
        for (const int side : {22, 48}) {
            painter.fillRect(0, row * 64, sheet.width(), 64, bar);
            for (int column = 0; column < badges.size(); ++column)
                painter.drawImage(column * 64 + (64 - side) / 2, row * 64 + (64 - side) / 2,
                                  MenuBarIcon::image(side, badges[column]));
            ++row;
        }
    }
    painter.end();
    const QString path = tour.folder().filePath(QStringLiteral("menu-bar-icons.png"));
    if (!sheet.save(path)) return false;
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The command bar: collapsed, opened by the global shortcut's command with
// its quick actions, and searching "sync" among the demo home's clients;
// closed again with Escape, as a user would.
bool captureCommandBar(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    bool written = tour.captureInBothAppearances(window, QStringLiteral("command-bar-collapsed"));
    store.environment().commands.post(StoreCommand::openVelmoGlobally);
    ScreenshotTour::runFor(600);
    written &= tour.captureInBothAppearances(window, QStringLiteral("command-bar-quick-actions"));
    store.setSearchText("sync");
    ScreenshotTour::runFor(300);
    written &= tour.captureInBothAppearances(window, QStringLiteral("command-bar-results"));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &escape);
    ScreenshotTour::runFor(600);
    return written;
}

bool runShellStops(ScreenshotTour& tour) {
    bool written = captureSections(tour);
    written &= captureModals(tour);
    written &= captureMenuBarPanel(tour);
    written &= captureMenuBarIcons(tour);
    written &= captureCommandBar(tour);
    return written;
}

const ScreenshotStops shellStops("shell", 10, runShellStops);

} // namespace
} // namespace velmo
