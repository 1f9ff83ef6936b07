// The profiles family's stops: every page of the setup screen on the demo
// home (its clients detected), the import's progress with a recoverable
// issue, the work-mode page with and without profiles, the editor (with a
// name missing, and with one another work mode has) and the template
// matcher. They run last: the setup's import (of no client) and its
// completion write to the demo home.
#include "ScreenshotTour.h"

#include "store/AppStore.h"
#include "ui/profiles/OnboardingContent.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariant>

#include <cstdio>

namespace velmo {
namespace {

using Action = OnboardingContent::FooterAction;

QObject* findIn(QQuickWindow* window, const char* name) {
    return window->findChild<QObject*>(QString::fromLatin1(name));
}

// Setup's springs run under reduced motion too: each picture waits for
// the page that came in (and the panel's entrance) to come to rest.
constexpr int setupMotionMs = 900;

void press(QObject* setup, Action action) {
    QMetaObject::invokeMethod(setup, "press", Q_ARG(int, static_cast<int>(action)));
    ScreenshotTour::runFor(setupMotionMs);
}

// Escape closes the sheet shown, as a user would.
void closeTheSheet(QQuickWindow* window) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &escape);
    ScreenshotTour::runFor(400);
}

OnboardingImportProgress row(const char* id, const char* title, const char* detail, OnboardingImportProgress::State state) {
    return OnboardingImportProgress(id, title, detail, state);
}

bool captureOnboarding(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    store.reopenOnboarding();
    if (!tour.waitUntilStoreIdle()) return false;
    ScreenshotTour::runFor(setupMotionMs);
    QObject* setup = findIn(window, "onboardingViewModel");
    if (!setup) {
        std::fprintf(stderr, "velmo-screenshots: the setup screen did not show\n");
        return false;
    }

    bool written = tour.captureInBothAppearances(window, QStringLiteral("onboarding-0-welcome"));
    press(setup, Action::next);
    written &= tour.captureInBothAppearances(window, QStringLiteral("onboarding-1-security"));
    press(setup, Action::next);
    written &= tour.captureInBothAppearances(window, QStringLiteral("onboarding-2-discovery"));
    window->resize(960, 640);
    written &= tour.capture(window, QStringLiteral("onboarding-2-discovery-smallest-dark"));
    window->resize(1200, 760);
    store.setIsDiscovering(true);
    written &= tour.capture(window, QStringLiteral("onboarding-2-discovery-scanning-dark"));
    store.setIsDiscovering(false);
    press(setup, Action::next);
    written &= tour.captureInBothAppearances(window, QStringLiteral("onboarding-3-import-choice"));
    // A computer with no supported client configuration.
    const auto preview = store.onboardingPreview();
    store.setOnboardingPreview({});
    written &= tour.captureInBothAppearances(window, QStringLiteral("onboarding-3-import-nothing-found"));
    store.setOnboardingPreview(preview);

    // The import itself takes no client and no library items, so the demo
    // home stays as the other families saw it.
    for (const QVariant& client : setup->property("detectedClients").toList())
        QMetaObject::invokeMethod(setup, "setClientSelected", Q_ARG(QString, client.toMap().value("name").toString()),
                                  Q_ARG(bool, false));
    setup->setProperty("importSkills", false);
    setup->setProperty("importSecrets", false);
    press(setup, Action::import);
    if (!tour.waitUntilStoreIdle()) return false;
    written &= tour.captureInBothAppearances(window, QStringLiteral("onboarding-4-progress"));

    // A run with a client that failed and one still running, as the rows
    // and the issues box show them.
    const auto progress = store.onboardingProgress();
    const auto summary = store.onboardingSummary();
    using State = OnboardingImportProgress::State;
    store.setOnboardingProgress({
        row("backup", "Create recovery backup", "~/.corvane/backups/onboarding/20250314-093000-000", State::completed),
        row("client-Claude Code", "Import Claude Code", "3 servers · 0 conflicts", State::completed),
        row("client-Cursor", "Import Cursor", "Cursor: The configuration file is not valid JSON.", State::failed),
        row("skills", "Import installed skills", "Copying installed skill folders", State::running),
        row("finish", "Verify local workspace", "Reload the canonical inventory and keyring metadata", State::pending),
    });
    store.setOnboardingSummary(OnboardingImportSummary{
        store.workspaceSummary(), 3, 0, 0, "", {"Cursor: The configuration file is not valid JSON."}});
    written &= tour.captureInBothAppearances(window, QStringLiteral("onboarding-4-progress-issues"));
    store.setOnboardingProgress(progress);
    store.setOnboardingSummary(summary);

    press(setup, Action::reviewSummary);
    written &= tour.captureInBothAppearances(window, QStringLiteral("onboarding-5-complete"));
    press(setup, Action::tour);
    written &= tour.captureInBothAppearances(window, QStringLiteral("onboarding-6-tour"));
    press(setup, Action::startUsing);
    if (!tour.waitUntilStoreIdle()) return false;
    return written;
}

bool captureProfiles(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    // The notice of the completed setup would cover the page's button.
    store.setWorkspaceNotice(std::nullopt);
    store.setSelection(AppSection::profiles);
    bool written = tour.captureInBothAppearances(window, QStringLiteral("profiles-page"));

    store.beginAddingProfile();
    written &= tour.captureInBothAppearances(window, QStringLiteral("profiles-editor-new"));
    closeTheSheet(window);
    if (!store.profiles().empty()) {
        store.beginEditingProfile(store.profiles().front());
        written &= tour.captureInBothAppearances(window, QStringLiteral("profiles-editor-edit"));
        closeTheSheet(window);
    }

    QObject* page = findIn(window, "page-Profiles");
    for (const char* templateID : {"dev", "design"}) {
        QMetaObject::invokeMethod(page, "useTemplate", Q_ARG(QVariant, QString::fromLatin1(templateID)));
        written &= tour.captureInBothAppearances(window, QStringLiteral("profiles-matcher-") + QString::fromLatin1(templateID));
        closeTheSheet(window);
    }

    const auto profiles = store.profiles();
    store.setProfiles({});
    written &= tour.captureInBothAppearances(window, QStringLiteral("profiles-page-empty"));
    store.setSearchText("nothing like this");
    store.setProfiles(profiles);
    written &= tour.capture(window, QStringLiteral("profiles-page-no-results-dark"));
    store.setSearchText("");

    window->resize(1000, 760);
    written &= tour.capture(window, QStringLiteral("profiles-page-narrow-dark"));
    window->resize(1200, 760);
    return written;
}

// A new work mode's editor with a name of blanks only, then with the name of
// the saved one, in other case and with blanks around it.
bool captureProfileEditorErrors(ScreenshotTour& tour) {
    QQuickWindow* window = tour.window();
    AppStore& store = tour.store();
    if (store.profiles().empty()) return false;
    store.setSelection(AppSection::profiles);
    store.beginAddingProfile();
    QQuickItem* sheet = ScreenshotTour::shownItem(window, "profileEditor");
    QObject* editor = sheet ? sheet->findChild<QObject*>(QStringLiteral("profileEditorViewModel")) : nullptr;
    if (!editor) return false;
    editor->setProperty("name", QStringLiteral("   "));
    bool written = tour.captureInBothAppearances(window, QStringLiteral("profiles-editor-name-required"));
    const QString taken = QString::fromStdString(store.profiles().front().name).toUpper();
    editor->setProperty("name", QStringLiteral(" ") + taken + QStringLiteral(" "));
    written &= tour.captureInBothAppearances(window, QStringLiteral("profiles-editor-name-taken"));
    closeTheSheet(window);
    return written;
}

bool runProfilesStops(ScreenshotTour& tour) {
    bool written = captureOnboarding(tour);
    written &= captureProfiles(tour);
    written &= captureProfileEditorErrors(tour);
    return written;
}

const ScreenshotStops profilesStops("profiles", 95, runProfilesStops);

} // namespace
} // namespace velmo
