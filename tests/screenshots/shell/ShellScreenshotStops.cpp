// The shell's stops: every section's page, the root sheets and alerts, the
// tray panel and icon, the menus, a tooltip, the keyboard's focus ring, the
// shortest window, and the command bar.
#include "ScreenshotTour.h"

#include "app/ApplicationDelegate.h"
#include "app/MenuBarController.h"
#include "app/MenuBarIcon.h"
#include "store/AppStore.h"
#include "store/CommandBus.h"
#include "ui/shell/MenuBarPanelContent.h"
#include "ui/bridge/SectionTitles.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QQuickItem>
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

MCPServer storeServer(AppStore& store, std::string_view name) {
    for (const MCPServer& server : store.servers())
        if (server.name == name) return server;
    return demoServer();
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
    // The notice's sync: Claude Desktop carries the change, the others wait.
    store.setClientsSyncedSinceWorkspaceChange({"Claude Desktop"});
    store.setDiscoveryWarnings({"Cursor's mcp.json lists a server twice."});
    store.setWorkspaceNotice("Claude Desktop is synced.");
    written &= tour.captureInBothAppearances(window, QStringLiteral("main-window-overview-work-modes"));
    store.setWorkspaceNotice(std::nullopt);
    // A warning and a long error, each with its own symbol and colour, above
    // the command bar and clear of the toolbar and the inspector.
    store.setSelection(AppSection::servers);
    store.setWorkspaceWarning("Velmo is still finishing another change. Try again in a moment.");
    written &= tour.captureInBothAppearances(window, QStringLiteral("main-window-warning-notice"));
    store.setWorkspaceWarning(std::nullopt);
    store.setWorkspaceError("Claude Desktop could not be synced: the configuration file at "
                            "~/.config/Claude/claude_desktop_config.json is not valid JSON (line 4, column 12: "
                            "expected a value). Fix the file or restore the latest backup, then sync again.");
    written &= tour.capture(window, QStringLiteral("main-window-error-notice-dark"));
    store.setWorkspaceError(std::nullopt);
    store.setSelection(AppSection::overview);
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
        // One of the store's own servers: a made-up one of the same name
        // would show the sheet's name-clash error.
        {"sheet-edit-server", [&] { store.setEditingServer(storeServer(store, "GitHub")); },
         [&] { store.setEditingServer(std::nullopt); }},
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
        {"sheet-secret-editor-over-cursor-preview",
         [&] {
             ClientDeploymentPreview preview;
             preview.clientName = "Cursor";
             preview.originalText = "{}\n";
             preview.proposedText = "{\n  \"mcpServers\": {}\n}\n";
             preview.keychainSecretNames = {"LINEAR_API_KEY"};
             preview.missingKeychainSecretNames = {"LINEAR_API_KEY"};
             store.setGenericClientPreview(preview);
             store.setShowGenericClientPreview(true);
             store.beginAddingMissingSecret("LINEAR_API_KEY");
         },
         [&] {
             store.setShowSecretEditor(false);
             store.setPrefilledSecretEnvironmentName(std::nullopt);
             store.setShowGenericClientPreview(false);
             store.setGenericClientPreview(std::nullopt);
         }},
        {"alert-remove-unused-secret",
         [&] {
             store.setKeyUsageByName({});
             store.setProjectUsageByName({});
             store.setPendingSecretDeletion(demoSecret());
             store.setShowDeleteSecretWarning(true);
         },
         [&] {
             store.setShowDeleteSecretWarning(false);
             store.setPendingSecretDeletion(std::nullopt);
         }},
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
    // The key alerts stage the keys' usage; the demo home's comes back.
    const auto keyUsage = store.keyUsageByName();
    const auto projectUsage = store.projectUsageByName();
    bool written = true;
    store.setSelection(AppSection::servers);
    for (const Modal& modal : modals) {
        modal.open();
        written &= tour.capture(window, QString::fromLatin1(modal.name) + QStringLiteral("-dark"));
        modal.close();
    }
    store.setKeyUsageByName(keyUsage);
    store.setProjectUsageByName(projectUsage);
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

    {
        const AllClearStaging allClear(store);
        QCoreApplication::processEvents();
        written &= tour.captureInBothAppearances(panel, QStringLiteral("menu-bar-panel-all-clear"));
    }
    menuBar.panel().hide();
    return written;
}

// The tray icon as trays draw it, at 16, 22 and 24 pixels, for no, 3 and
// 12 items needing attention, on a dark and on a light panel: each icon at
// its size and, beside it, enlarged six times pixel by pixel.
bool captureMenuBarIcons(ScreenshotTour& tour) {
    constexpr int zoom = 6, cell = 24 * zoom + 24 + 32;
    const std::size_t counts[] = {0, 3, 12};
    const int sides[] = {16, 22, 24};
    const struct {
        const char* name;
        QColor panel;
    } panels[] = {{"dark", QColor(36, 36, 38)}, {"light", QColor(242, 242, 242)}};
    bool written = true;
    for (const auto& panel : panels) {
        QImage sheet(3 * cell, 3 * cell, QImage::Format_RGB32);
        sheet.fill(panel.panel);
        QPainter painter(&sheet);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                const auto badge = MenuBarPanelContent::iconBadge({.workspaceIssueCount = counts[column]});
                const QImage icon = MenuBarIcon::image(sides[row], QString::fromStdString(badge.value_or("")));
                const QPoint origin(column * cell + 8, row * cell + 8);
                painter.drawImage(origin, icon);
                painter.drawImage(origin + QPoint(32, 0), icon.scaled(icon.size() * zoom));
            }
        }
        painter.end();
        const QString path = tour.folder().filePath(QStringLiteral("menu-bar-icons-%1.png").arg(panel.name));
        if (!sheet.save(path)) {
            written = false;
            continue;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return written;
}

// The File and View menus and the work-mode menu open, each in both
// appearances; a toolbar tooltip; the keyboard's focus ring on a sidebar
// row; and the shortest window, 960 × 640, at the top and scrolled to the
// sidebar's badge.
bool captureMenusAndKeyboard(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    bool written = true;
    const auto captureOpen = [&](QObject* popup, const QString& name) {
        if (!popup) return false;
        QMetaObject::invokeMethod(popup, "open");
        ScreenshotTour::runFor(200);
        const bool done = tour.captureInBothAppearances(window, name);
        QMetaObject::invokeMethod(popup, "close");
        ScreenshotTour::runFor(200);
        return done;
    };
    store.setSelection(AppSection::overview);
    written &= captureOpen(window->findChild<QObject*>(QStringLiteral("menu-File")), QStringLiteral("menu-file"));
    for (const char* menu : {"Edit", "View", "Help"})
        written &= captureOpen(window->findChild<QObject*>(QStringLiteral("menu-") + QLatin1String(menu)),
                               QStringLiteral("menu-") + QString::fromLatin1(menu).toLower());

    CanonicalProfile focus;
    focus.name = "Focus";
    focus.isActive = true;
    CanonicalProfile travel;
    travel.name = "Travel";
    store.setProfiles({focus, travel});
    written &= captureOpen(window->findChild<QObject*>(QStringLiteral("workModeMenu")), QStringLiteral("menu-work-mode"));
    store.setProfiles({});

    // Shown as the pointer resting on the button would show it; the tour
    // has no pointer to rest there.
    QQuickItem* refresh = ScreenshotTour::namedItem(window, "refreshButton");
    QObject* tip = refresh ? refresh->findChild<QObject*>(QStringLiteral("toolTip")) : nullptr;
    if (tip) {
        tip->setProperty("shown", true);
        ScreenshotTour::runFor(900);
        written &= tour.captureInBothAppearances(window, QStringLiteral("tooltip-refresh"));
        tip->setProperty("shown", false);
    } else {
        written = false;
    }

    QQuickItem* row = ScreenshotTour::namedItem(window, "sidebarRow-MCP Servers");
    if (!row) return false;
    row->forceActiveFocus(Qt::TabFocusReason);
    written &= tour.captureInBothAppearances(window, QStringLiteral("main-window-keyboard-focus"));
    window->contentItem()->forceActiveFocus();

    window->resize(960, 640);
    written &= tour.captureInBothAppearances(window, QStringLiteral("main-window-960x640"));
    if (QQuickItem* scroller = ScreenshotTour::namedItem(window, "sidebarScroller")) {
        const qreal end = scroller->property("contentHeight").toReal() - scroller->height();
        scroller->setProperty("contentY", end);
        written &= tour.captureInBothAppearances(window, QStringLiteral("main-window-960x640-sidebar-end"));
        scroller->setProperty("contentY", 0);
    } else {
        written = false;
    }
    window->resize(1200, 760);
    return written;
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
    written &= captureMenusAndKeyboard(tour);
    written &= captureCommandBar(tour);
    return written;
}

const ScreenshotStops shellStops("shell", 10, runShellStops);

} // namespace
} // namespace velmo
