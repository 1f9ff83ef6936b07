// The settings family's stops: the settings page with its advanced group
// open, its banners and the keyring card, the audit page with the demo
// home's finding, its first scan and a fix-by-hand guide, the keyboard
// shortcuts with a shortcut that could not be taken, the support sheet and
// the legal documents, each in both appearances.
#include "ScreenshotTour.h"

#include "store/AppStore.h"
#include "store/GlobalShortcuts.h"
#include "x11/X11TestClient.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace velmo {
namespace {

bool captureSettings(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    store.setSelection(AppSection::settings);
    QQuickItem* page = ScreenshotTour::shownItem(window, "page-Settings");
    if (!page) return false;
    page->setProperty("advancedExpanded", true);
    QQuickItem* scroller = ScreenshotTour::shownItem(window, "settingsScroller");
    QObject* flickable = scroller ? scroller->property("contentItem").value<QObject*>() : nullptr;
    if (!flickable) return false;
    bool written = tour.captureInBothAppearances(window, QStringLiteral("settings-page"));
    // The rest of the page, the advanced group's rows among it.
    flickable->setProperty("contentY", 600);
    written &= tour.captureInBothAppearances(window, QStringLiteral("settings-page-advanced"));
    flickable->setProperty("contentY", 0);

    // Eject's confirmation, over the page.
    QObject* eject = page->findChild<QObject*>(QStringLiteral("ejectConfirmation"));
    if (!eject) return false;
    QMetaObject::invokeMethod(eject, "open");
    written &= ScreenshotTour::waitFor([eject] { return eject->property("opened").toBool(); }, "the eject confirmation");
    written &= tour.captureInBothAppearances(window, QStringLiteral("settings-eject-confirmation"));
    QMetaObject::invokeMethod(eject, "close");
    ScreenshotTour::waitFor([eject] { return !eject->property("visible").toBool(); }, "the eject confirmation to close");
    return written;
}

// The first audit while it reads the client files: with no report yet the
// page shows the scan's overlay.
bool captureFirstScan(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    store.setIsAuditing(true);
    const bool written = tour.captureInBothAppearances(tour.window(), QStringLiteral("audit-page-scanning"));
    store.setIsAuditing(false);
    return written;
}

// The demo home's files as the audit reads them, then one client whose
// findings are fixed by hand, with its guide open.
bool captureAudit(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    store.setSelection(AppSection::audit);
    store.runSecurityAudit(true, true);
    if (!tour.waitUntilStoreIdle()) return false;
    bool written = tour.captureInBothAppearances(window, QStringLiteral("audit-page-demo-home"));

    const std::optional<SecurityAuditReport> demo = store.auditReport();
    SecurityAuditReport manual = demo.value_or(SecurityAuditReport{});
    SecurityAuditFinding byHand;
    byHand.clientName = "Antigravity";
    byHand.clientSymbol = "sparkles";
    byHand.configPath = "~/.gemini/antigravity/mcp_config.json";
    byHand.serverName = "supabase";
    byHand.secretName = "--access-token";
    byHand.exposure = SecurityAuditFinding::Exposure::commandArgument;
    byHand.autoFixSupported = false;
    manual.findings.insert(manual.findings.begin(), byHand);
    store.setAuditReport(manual);
    QQuickItem* howToFix = ScreenshotTour::shownItem(window, "howToFix");
    if (!howToFix) return false;
    QMetaObject::invokeMethod(howToFix, "clicked");
    written &= tour.captureInBothAppearances(window, QStringLiteral("audit-fix-guide"));
    // The guide closes as a user closes it, before its row goes away.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &escape);
    ScreenshotTour::runFor(200);

    // Before the first audit, and an audit that found nothing.
    store.setAuditReport(std::nullopt);
    written &= tour.captureInBothAppearances(window, QStringLiteral("audit-page-first-run"));
    written &= captureFirstScan(tour);
    SecurityAuditReport clean = demo.value_or(SecurityAuditReport{});
    clean.findings.clear();
    clean.warnings.clear();
    store.setAuditReport(clean);
    written &= tour.captureInBothAppearances(window, QStringLiteral("audit-page-clean"));

    store.setAuditReport(demo);
    store.setSelection(AppSection::overview);
    ScreenshotTour::runFor(200);
    return written;
}

// A notice and an error at once, then the keyring card that a server whose
// check the keyring refused brings.
bool captureSettingsWarnings(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    store.setSelection(AppSection::settings);
    if (!ScreenshotTour::shownItem(window, "page-Settings")) return false;
    store.setWorkspaceNotice("Diagnostics report saved to ~/Desktop/velmo-diagnostics.txt");
    store.setWorkspaceError("The workspace folder ~/.corvane could not be written: Permission denied");
    bool written = tour.captureInBothAppearances(window, QStringLiteral("settings-page-banners"));
    store.setWorkspaceNotice(std::nullopt);
    store.setWorkspaceError(std::nullopt);

    const auto servers = store.servers();
    auto refused = servers;
    const auto active = std::find_if(refused.begin(), refused.end(), [](const MCPServer& server) { return server.isActive; });
    if (active == refused.end()) return false;
    active->health = HealthState::offline;
    active->lastCheckedAt = store.environment().runtime.wallNow();
    active->healthDetail = "The system keyring did not allow access to the key.";
    store.setServers(refused);
    written &= tour.captureInBothAppearances(window, QStringLiteral("settings-page-keyring-card"));
    store.setServers(servers);
    store.setSelection(AppSection::overview);
    return written;
}

bool captureHotkeys(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    store.setSelection(AppSection::hotkeys);
    bool written = tour.captureInBothAppearances(window, QStringLiteral("hotkeys-page"));
    store.setSearchText("contextual");
    written &= tour.capture(window, QStringLiteral("hotkeys-page-contextual-dark"));
    store.setSearchText("");
    store.setSelection(AppSection::overview);
    return written;
}

// A shortcut another application holds, taken for real on the display, and
// one the desktop would not register at all.
bool captureHotkeyFailures(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    store.setSelection(AppSection::hotkeys);
    const std::string chosen = store.globalShortcutID();
    bool written = true;
    {
        testing::OtherX11Client otherApplication;
        if (!otherApplication.isConnected() ||
            otherApplication.grabKey(testing::X11Keys::space, testing::X11Keys::control) != 0)
            return false;
        store.setGlobalShortcut("control-space");
        written &= store.globalShortcutStatus() == GlobalShortcutStatus::alreadyUsed;
        written &= tour.captureInBothAppearances(window, QStringLiteral("hotkeys-page-already-used"));
    }
    store.setGlobalShortcut(chosen);
    store.setGlobalShortcutStatus(std::string(GlobalShortcutStatus::failed));
    written &= tour.captureInBothAppearances(window, QStringLiteral("hotkeys-page-not-registered"));
    store.setGlobalShortcut(chosen);
    store.setSelection(AppSection::overview);
    return written;
}

bool captureSheets(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    store.setSelection(AppSection::settings);
    store.setPendingSupportRequest(SupportRequestCategory::feature);
    bool written = tour.captureInBothAppearances(window, QStringLiteral("support-sheet"));
    store.setPendingSupportRequest(std::nullopt);
    for (const auto& [document, name] : {std::pair{LegalDocument::privacy, "legal-privacy"},
                                         std::pair{LegalDocument::support, "legal-support"},
                                         std::pair{LegalDocument::security, "legal-security"}}) {
        store.setPresentedLegalDocument(document);
        written &= tour.captureInBothAppearances(window, QString::fromLatin1(name));
        store.setPresentedLegalDocument(std::nullopt);
    }
    store.setSelection(AppSection::overview);
    return written;
}

bool run(ScreenshotTour& tour) {
    bool written = captureSettings(tour);
    written &= captureAudit(tour);
    written &= captureSettingsWarnings(tour);
    written &= captureHotkeys(tour);
    written &= captureHotkeyFailures(tour);
    written &= captureSheets(tour);
    return written;
}

const ScreenshotStops stops("settings", 60, run);

} // namespace
} // namespace velmo
