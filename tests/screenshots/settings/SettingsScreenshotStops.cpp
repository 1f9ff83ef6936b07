// The settings family's stops: the settings page with its advanced group
// open, the audit page with the demo home's finding, a fix-by-hand guide,
// the keyboard shortcuts, the support sheet and the legal documents, each
// in both appearances.
#include "ScreenshotTour.h"

#include "store/AppStore.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>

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
    written &= captureHotkeys(tour);
    written &= captureSheets(tour);
    return written;
}

const ScreenshotStops stops("settings", 60, run);

} // namespace
} // namespace velmo
