// The clients family's stops, from the demo home's data: the clients list
// with the inspector, a JSON preview with its diff open, the Codex preview,
// a security fix blocked by a key the client may not use, the side-by-side
// view of a file too large to diff, and the sync-state popover.
#include "ScreenshotTour.h"

#include "store/AppStore.h"

#include <QObject>
#include <QVariant>
#include <QQuickWindow>

#include <string>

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
    } else {
        written = false;
    }
    store.dismissClientPreview("Claude Desktop");
    ScreenshotTour::runFor(300);

    store.prepareCodexPreview();
    written &= tour.waitUntilStoreIdle();
    written &= capturePreview(tour, QStringLiteral("clients-sheet-codex-preview"), QStringLiteral("codex"), true);
    store.setShowCodexPreview(false);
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
    preview.targetURL = "/home/demo/.claude.json";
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
    written &= captureLargeFile(tour);
    written &= capturePopover(tour);
    tour.store().setSelection(AppSection::overview);
    return written;
}

const ScreenshotStops clientsStops("clients", 40, runClientsStops);

} // namespace
} // namespace velmo
