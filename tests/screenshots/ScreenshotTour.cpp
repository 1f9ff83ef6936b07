// velmo-screenshots OUTPUT_FOLDER: draws the application's windows as a user
// sees them and writes one PNG per view and appearance. Run by
// `make screenshots` (scripts/screenshots), which prepares the demo home,
// the frozen clock, reduced motion and the display.
#include "app/ApplicationDelegate.h"
#include "app/MenuBarController.h"
#include "app/MenuBarIcon.h"
#include "store/AppStore.h"
#include "store/CommandBus.h"
#include "ui/design/AppTheme.h"
#include "ui/design/DesignSystem.h"
#include "ui/shell/SectionTitles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace velmo;

// Lets the window draw a few frames, so canvases have painted and every
// binding has settled, before its picture is taken.
void settle(QQuickWindow* window) {
    int frames = 0;
    const auto counter = QObject::connect(window, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
    QElapsedTimer waited;
    waited.start();
    while (frames < 4 && waited.elapsed() < 5000) {
        window->update();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QObject::disconnect(counter);
}

bool capture(QQuickWindow* window, const QDir& folder, const QString& name) {
    settle(window);
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!window->grabWindow().save(path)) {
        std::fprintf(stderr, "velmo-screenshots: could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Each view in the dark appearance, then in the light one.
bool captureInBothAppearances(QQuickWindow* window, const QDir& folder, const QString& name) {
    bool written = true;
    for (const bool dark : {true, false}) {
        velmo::AppTheme::shared().setDark(dark);
        written &= capture(window, folder, name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
    }
    velmo::AppTheme::shared().setDark(true);
    return written;
}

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

// Every section's page under the toolbar, then the overview with work
// modes, items to review and a notice, and the narrow sidebar.
bool captureSections(QQuickWindow* window, AppStore& store, const QDir& folder) {
    bool written = true;
    for (const AppSection section : allCases<AppSection>()) {
        store.setSelection(section);
        written &= captureInBothAppearances(window, folder, sectionFileName(section));
    }
    store.setSelection(AppSection::overview);
    CanonicalProfile focus;
    focus.name = "Focus";
    focus.isActive = true;
    CanonicalProfile travel;
    travel.name = "Travel";
    store.setProfiles({focus, travel});
    store.setDeploymentStatus(DeploymentStatus::pending);
    store.setDiscoveryWarnings({"Cursor's mcp.json lists a server twice."});
    store.setWorkspaceNotice("Claude Desktop is synced.");
    written &= captureInBothAppearances(window, folder, QStringLiteral("main-window-overview-work-modes"));
    store.setWorkspaceNotice(std::nullopt);
    store.setIsDiscovering(true);
    written &= capture(window, folder, QStringLiteral("main-window-overview-syncing-dark"));
    store.setIsDiscovering(false);
    store.setDeploymentStatus(DeploymentStatus::deployed);
    store.setDiscoveryWarnings({});
    store.setProfiles({});

    window->resize(1000, 760);
    written &= capture(window, folder, QStringLiteral("main-window-narrow-dark"));
    window->resize(1200, 760);
    return written;
}

// Each root sheet, the removal dialog and the key alert, one at a time,
// each opened by its store value and closed the same way.
bool captureModals(QQuickWindow* window, AppStore& store, const QDir& folder) {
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
        written &= capture(window, folder, QString::fromLatin1(modal.name) + QStringLiteral("-dark"));
        modal.close();
    }
    store.setSelection(AppSection::overview);
    return written;
}

// The tray panel with nothing to attend to, then with three items (a
// finding, a client whose file is refused, the pending sync), one row of
// each kind. The panel opens under the pointer, as without a tray.
bool captureMenuBarPanel(ApplicationDelegate& delegate, const QDir& folder) {
    AppStore& store = delegate.store();
    delegate.installMenuBar();
    MenuBarController& menuBar = *delegate.menuBar();
    MCPServer active = demoServer();
    active.isActive = true;
    store.setServers({active});
    menuBar.togglePanel();
    QQuickWindow* panel = menuBar.panel().window();
    if (!panel) return false;
    bool written = captureInBothAppearances(panel, folder, QStringLiteral("menu-bar-panel-clear"));

    SecurityAuditFinding finding;
    finding.clientName = "Cursor";
    finding.serverName = "GitHub";
    SecurityAuditReport report;
    report.findings.push_back(finding);
    store.setAuditReport(report);
    store.setPermissionBlockedClients({"Claude Desktop"});
    store.setDeploymentStatus(DeploymentStatus::pending);
    QCoreApplication::processEvents();
    written &= captureInBothAppearances(panel, folder, QStringLiteral("menu-bar-panel-three-items"));

    store.setAuditReport(std::nullopt);
    store.setPermissionBlockedClients({});
    store.setDeploymentStatus(DeploymentStatus::deployed);
    store.setServers({});
    menuBar.panel().hide();
    return written;
}

// The tray icon as trays draw it, at 22 and 48 pixels, without a count,
// with one digit and with the widest count, over a dark and a light bar.
bool captureMenuBarIcons(const QDir& folder) {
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
    const QString path = folder.filePath(QStringLiteral("menu-bar-icons.png"));
    if (!sheet.save(path)) return false;
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Lets the window run for a while, so that animations (the command bar's
// reveal and the pill's fade, which keep their timings with reduced motion)
// have ended before the picture.
void runFor(int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

AgentClient demoClient(std::string name, std::string symbol, ClientSyncState syncState) {
    AgentClient client;
    client.name = std::move(name);
    client.symbol = std::move(symbol);
    client.scope = "User";
    client.state = ClientConnectionState::wired;
    client.syncState = syncState;
    return client;
}

// The command bar: collapsed, opened by the global shortcut's command with
// its quick actions, and searching "sync" with two clients that need it;
// closed again with Escape, as a user would.
bool captureCommandBar(QQuickWindow* window, AppStore& store, const QDir& folder) {
    bool written = captureInBothAppearances(window, folder, QStringLiteral("command-bar-collapsed"));
    store.environment().commands.post(StoreCommand::openVelmoGlobally);
    runFor(600);
    written &= captureInBothAppearances(window, folder, QStringLiteral("command-bar-quick-actions"));
    store.setClients({demoClient("Claude Desktop", "brain.head.profile", ClientSyncState::pending),
                      demoClient("Cursor", "cursorarrow.rays", ClientSyncState::drifted),
                      demoClient("OpenAI Codex", "chevron.left.forwardslash.chevron.right", ClientSyncState::current)});
    store.setSearchText("sync");
    runFor(300);
    written &= captureInBothAppearances(window, folder, QStringLiteral("command-bar-results"));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &escape);
    store.setClients({});
    runFor(600);
    return written;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmo-screenshots OUTPUT_FOLDER\n");
        return 64;
    }
    velmo::DesignSystem::prepareApplication();
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) return 1;

    bool written = true;
    velmo::ApplicationDelegate delegate;
    delegate.openMainWindow();
    written &= captureSections(delegate.window(), delegate.store(), folder);
    written &= captureModals(delegate.window(), delegate.store(), folder);
    written &= captureMenuBarPanel(delegate, folder);
    written &= captureMenuBarIcons(folder);
    written &= captureCommandBar(delegate.window(), delegate.store(), folder);

    QQmlApplicationEngine galleryEngine;
    galleryEngine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    galleryEngine.load(QUrl(QStringLiteral("qrc:/velmo/screenshots/DesignGallery.qml")));
    auto* gallery = galleryEngine.rootObjects().isEmpty()
                        ? nullptr
                        : qobject_cast<QQuickWindow*>(galleryEngine.rootObjects().constFirst());
    if (!gallery) return 1;
    gallery->show();
    written &= captureInBothAppearances(gallery, folder, QStringLiteral("design-gallery"));
    return written ? 0 : 1;
}
