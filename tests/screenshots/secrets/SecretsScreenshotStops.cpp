// The API Keys screens on the demo home: the list with its inspector under
// each filter, the editor adding and editing a key, both attach sheets
// (the project one with its preview of the demo project) and the
// missing-key resolver for the demo key that has no value.
#include "ScreenshotTour.h"

#include "store/AppStore.h"
#include "ui/secrets/SecretEditorViewModel.h"
#include "ui/secrets/SecretProjectAttachmentViewModel.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <chrono>
#include <functional>
#include <vector>

namespace velmo {
namespace {

std::optional<ManagedSecret> demoKey(const AppStore& store, const std::string& name) {
    for (const ManagedSecret& secret : store.managedSecrets())
        if (secret.environmentName == name) return secret;
    return std::nullopt;
}

bool capturePage(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    store.setSelection(AppSection::secrets);
    bool written = tour.captureInBothAppearances(tour.window(), QStringLiteral("secrets-list"));
    if (const auto key = demoKey(store, "SENTRY_AUTH_TOKEN")) store.setSelectedSecretID(key->id);
    written &= tour.captureInBothAppearances(tour.window(), QStringLiteral("secrets-inspector-missing-key"));
    if (const auto key = demoKey(store, "GITHUB_PERSONAL_ACCESS_TOKEN")) store.setSelectedSecretID(key->id);
    written &= tour.captureInBothAppearances(tour.window(), QStringLiteral("secrets-inspector-scoped-key"));
    return written;
}

// The badges a key's dates and check give it, on three of the demo keys:
// expired, due for rotation, and a provider check to review; then the
// menu of a row.
bool captureBadgesAndMenu(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    const auto secrets = store.managedSecrets();
    if (secrets.size() < 3) return false;
    const auto now = store.environment().runtime.wallNow();
    const auto days = [](int count) { return std::chrono::hours(24 * count); };
    auto staged = secrets;
    staged[0].expiresAt = now - days(2);
    staged[1].rotationIntervalDays = 30;
    staged[1].lastRotatedAt = now - days(45);
    staged[1].expiresAt.reset();
    staged[2].validationStatus = SecretValidationStatus::needsReview;
    staged[2].lastValidatedAt = now - days(1);
    staged[2].expiresAt.reset();
    store.setManagedSecrets(staged);
    store.setSelection(AppSection::secrets);
    bool written = tour.captureInBothAppearances(tour.window(), QStringLiteral("secrets-list-badges"));

    const QByteArray rowName = "secretRow-" + QByteArray::fromStdString(staged[0].environmentName);
    QQuickItem* row = ScreenshotTour::shownItem(tour.window(), rowName.constData());
    if (row && QMetaObject::invokeMethod(row, "openContextMenu", Q_ARG(QVariant, row->width() - 120),
                                         Q_ARG(QVariant, row->height() / 2))) {
        ScreenshotTour::runFor(200);
        written &= tour.captureInBothAppearances(tour.window(), QStringLiteral("secrets-row-menu"));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(tour.window(), &escape);
        ScreenshotTour::runFor(200);
    } else {
        written = false;
    }
    store.setManagedSecrets(secrets);
    return written;
}

// No key at all, and a filter that leaves none.
bool captureEmptyStates(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    const auto secrets = store.managedSecrets();
    store.setSelection(AppSection::secrets);
    store.setManagedSecrets({});
    bool written = tour.captureInBothAppearances(tour.window(), QStringLiteral("secrets-empty"));
    store.setManagedSecrets(secrets);
    store.setSearchText("no key is called this");
    written &= tour.captureInBothAppearances(tour.window(), QStringLiteral("secrets-empty-search"));
    store.setSearchText("");
    return written;
}

// The form of the sheet shown now: bodies of sheets closed before may wait
// for their deletion.
template <class Form>
Form* shownForm(ScreenshotTour& tour) {
    Form* form = nullptr;
    for (auto* candidate : tour.window()->findChildren<Form*>()) {
        const auto* body = qobject_cast<QQuickItem*>(candidate->parent());
        if (body && body->isVisible()) form = candidate;
    }
    return form;
}

// The project sheet chooses the demo project, so that its preview shows.
void chooseDemoProject(ScreenshotTour& tour) {
    auto* form = shownForm<SecretProjectAttachmentViewModel>(tour);
    if (!form || tour.store().managedProjects().empty()) return;
    form->applyProject(QString::fromStdString(tour.store().managedProjects().front().id.text()));
    ScreenshotTour::runFor(SecretProjectAttachmentViewModel::previewDelayMilliseconds + 400);
}

// The editor's form scrolled to its end, where the follow-up of a save shows.
void scrollEditorToEnd(SecretEditorViewModel* form) {
    ScreenshotTour::runFor(100);
    auto* body = qobject_cast<QQuickItem*>(form->parent());
    if (auto* scroller = body ? body->findChild<QQuickItem*>(QStringLiteral("editorForm")) : nullptr)
        scroller->setProperty("contentY", scroller->property("contentHeight").toDouble() -
                                              scroller->property("height").toDouble());
}

// The editor's lower half: the key scoped to clients, and what follows a save.
void scopeAndScrollEditor(ScreenshotTour& tour) {
    auto* form = shownForm<SecretEditorViewModel>(tour);
    if (!form) return;
    form->setProperty("availableToAll", false);
    form->setProperty("rotationIntervalDays", 90);
    form->setProperty("saveFollowUp", QStringLiteral("Attach to project"));
    scrollEditorToEnd(form);
}

// A new key whose save goes on to choosing its server: the primary button
// says so.
void chooseServerAfterSave(ScreenshotTour& tour) {
    auto* form = shownForm<SecretEditorViewModel>(tour);
    if (!form) return;
    form->setProperty("saveFollowUp", QStringLiteral("Attach to MCP server"));
    scrollEditorToEnd(form);
}

// Opens or closes the saved-project menu of the project sheet.
void showProjectMenu(ScreenshotTour& tour, const char* method) {
    QQuickItem* field = ScreenshotTour::shownItem(tour.window(), "savedProjectMenu");
    auto* menu = field ? field->property("menuPopup").value<QObject*>() : nullptr;
    if (menu) QMetaObject::invokeMethod(menu, method);
    ScreenshotTour::runFor(300);
}

bool captureSheets(ScreenshotTour& tour) {
    AppStore& store = tour.store();
    const auto openAI = demoKey(store, "OPENAI_API_KEY");
    if (!openAI) return false;
    const auto servers = store.servers();
    const auto storedNames = store.storedSecretNames();
    std::vector<ActivityEvent> activity;
    bool written = true;
    struct Sheet {
        const char* name;
        std::function<void()> open;
        std::function<void()> prepare;
        std::function<void()> close;
    };
    const std::vector<Sheet> sheets{
        {"secrets-editor-add", [&] { store.beginAddingSecret(std::nullopt); }, [] {},
         [&] { store.setShowSecretEditor(false); }},
        {"secrets-editor-add-scoped", [&] { store.beginAddingSecret(std::string("stripe_secret_key")); },
         [&] { scopeAndScrollEditor(tour); }, [&] { store.setShowSecretEditor(false); }},
        {"secrets-editor-add-choose-server", [&] { store.beginAddingSecret(std::nullopt); },
         [&] { chooseServerAfterSave(tour); }, [&] { store.setShowSecretEditor(false); }},
        {"secrets-editor-edit", [&] { store.beginEditingSecret(*openAI); }, [] {},
         [&] {
             store.setShowSecretEditor(false);
             store.setEditingSecret(std::nullopt);
         }},
        {"secrets-attach-server", [&] { store.beginAttachingSecret(*openAI); }, [] {},
         [&] {
             store.setShowSecretAttachment(false);
             store.setAttachingSecret(std::nullopt);
         }},
        {"secrets-attach-project", [&] { store.beginAttachingSecretToProject(*openAI); },
         [&] { chooseDemoProject(tour); },
         [&] {
             store.setShowProjectAttachment(false);
             store.setAttachingProjectSecret(std::nullopt);
         }},
        {"secrets-attach-project-menu", [&] { store.beginAttachingSecretToProject(*openAI); },
         [&] { showProjectMenu(tour, "open"); },
         [&] {
             showProjectMenu(tour, "close");
             store.setShowProjectAttachment(false);
             store.setAttachingProjectSecret(std::nullopt);
         }},
        // The sheet's discovery adds no event to the pictures after it.
        {"secrets-attach-server-no-servers",
         [&] {
             activity = store.activity();
             store.beginAttachingSecret(*openAI);
         },
         [&] {
             store.setServers({});
             ScreenshotTour::runFor(300);
         },
         [&] {
             store.setShowSecretAttachment(false);
             store.setAttachingSecret(std::nullopt);
             store.setServers(servers);
             written &= tour.waitUntilStoreIdle();
             store.setActivity(activity);
         }},
        {"secrets-missing-key-resolver", [&] { store.beginResolvingMissingSecret("SENTRY_AUTH_TOKEN"); }, [] {},
         [&] {
             store.setShowMissingSecretResolver(false);
             store.setResolvingMissingSecretName(std::nullopt);
         }},
        {"secrets-missing-key-resolver-no-ready-keys",
         [&] {
             store.setStoredSecretNames({});
             store.beginResolvingMissingSecret("SENTRY_AUTH_TOKEN");
         },
         [] {},
         [&] {
             store.setShowMissingSecretResolver(false);
             store.setResolvingMissingSecretName(std::nullopt);
             store.setStoredSecretNames(storedNames);
         }},
    };
    for (const Sheet& sheet : sheets) {
        sheet.open();
        written &= tour.waitUntilStoreIdle();
        ScreenshotTour::runFor(300);
        sheet.prepare();
        written &= tour.captureInBothAppearances(tour.window(), QString::fromLatin1(sheet.name));
        sheet.close();
        ScreenshotTour::runFor(300);
    }
    store.setSelection(AppSection::overview);
    return written;
}

bool run(ScreenshotTour& tour) {
    bool written = capturePage(tour);
    written &= captureBadgesAndMenu(tour);
    written &= captureEmptyStates(tour);
    return captureSheets(tour) && written;
}

const ScreenshotStops stops("secrets", 40, run);

} // namespace
} // namespace velmo
