/*
 * Holds the form for attaching a key to a project and turns it into a store call or a dry run.
 * Fields are filled by typing, from a saved project or from a chosen folder, and each route ends
 * in formChanged, which schedules the dry run. That run waits on a timer, reads the folder in the
 * background and posts its answer back to the main thread. A shared generation counter decides
 * there whether the answer still belongs to the current form.
 */
#include "ui/secrets/SecretProjectAttachmentViewModel.h"

#include "store/FileDialogs.h"
#include "store/StoreRuntime.h"
#include "ui/bridge/BridgeValue.h"
#include "ui/secrets/SecretAttachmentContent.h"
#include "ui/secrets/SecretCard.h"

#include <QPointer>

namespace velmo {
namespace {

namespace Content = SecretAttachmentContent;

// Texts are kept in the form BridgeValue displays, because attach() parses the same text back into
// a SecretEnvironment.
QString defaultEnvironment() { return BridgeValue::displayText(SecretEnvironment::dev); }

// The dry run, on a background thread: its lines, or none when the folder
// cannot be read as a project (a linked env file, a damaged block).
std::optional<Content::PreviewLines> previewLines(const std::filesystem::path& root, const std::filesystem::path& home,
                                                  const Content::PreviewRequest& request) {
    // This runs as a background task, so an unreadable project is turned into an empty result here
    // instead of an exception leaving the task.
    try {
        const auto preview = ProjectEnvironmentService(root, home)
                                 .preview(request.projectPath, request.envFileName, request.environmentName);
        return Content::previewLines(preview, request.envFileName);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QVariantMap previewMap(const std::optional<Content::PreviewLines>& lines) {
    // An empty map stands for "no preview", so a failed dry run and an incomplete form look the
    // same to the sheet.
    if (!lines) return {};
    return {{QStringLiteral("envFile"), QString::fromStdString(lines->envFile)},
            {QStringLiteral("managedKeys"), QString::fromStdString(lines->managedKeys)},
            {QStringLiteral("gitSafety"), QString::fromStdString(lines->gitSafety)}};
}

} // namespace

SecretProjectAttachmentViewModel::SecretProjectAttachmentViewModel(QObject* parent)
    : SecretsStoreViewModel(parent), lifecycleEnvironment_(defaultEnvironment()) {
    // The signals are chained: a store change raises formChanged, and formChanged schedules the
    // dry run. Properties such as canAttach and selectedProjectLabel read the store but notify
    // through formChanged, so without the first link they would go stale when the store changes.
    // The second link means a store change also restarts the dry run, not just an edit.
    connect(this, &SecretProjectAttachmentViewModel::storeStateChanged, this,
            &SecretProjectAttachmentViewModel::formChanged);
    connect(this, &SecretProjectAttachmentViewModel::formChanged, this,
            &SecretProjectAttachmentViewModel::schedulePreview);
}

// Stops a dry run still waiting on its timer. One already running is not stopped here; its answer
// is dropped because the generation dies with this object.
SecretProjectAttachmentViewModel::~SecretProjectAttachmentViewModel() { previewTimer_.cancel(); }

QVariantMap SecretProjectAttachmentViewModel::secret() const {
    const AppStore* store = appStore();
    return store ? SecretCard::of(*store, store->attachingProjectSecret()) : QVariantMap();
}

QVariantList SecretProjectAttachmentViewModel::savedProjects() const {
    QVariantList list;
    if (const AppStore* store = appStore())
        for (const ManagedProject& project : store->managedProjects())
            list.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(project.id.text())},
                                    {QStringLiteral("name"), QString::fromStdString(project.name)},
                                    {QStringLiteral("envFileName"), QString::fromStdString(project.envFileName)}});
    return list;
}

// The pointer leads into the store's own project list, so use it at once and don't keep it across
// a change to that list. Null means no store or no project with that id.
const ManagedProject* SecretProjectAttachmentViewModel::savedProject(const QString& id) const {
    if (const AppStore* store = appStore())
        for (const ManagedProject& project : store->managedProjects())
            if (QString::fromStdString(project.id.text()) == id) return &project;
    return nullptr;
}

QString SecretProjectAttachmentViewModel::selectedProjectLabel() const {
    // A selected id that the store no longer has gives the same label input as no selection: no
    // name and an empty file name.
    const ManagedProject* project = selectedProjectID_.isEmpty() ? nullptr : savedProject(selectedProjectID_);
    return QString::fromStdString(Content::savedProjectLabel(
        project ? std::optional(project->name) : std::nullopt, project ? project->envFileName : std::string()));
}

bool SecretProjectAttachmentViewModel::envFileNameRefused() const {
    return !Content::isPlainEnvFileName(envFileName_.toStdString());
}

bool SecretProjectAttachmentViewModel::canAttach() const {
    const AppStore* store = appStore();
    // The key's presence is passed in along with the three texts, and attach() relies on this
    // check before it dereferences that key.
    return store && Content::canAttachToProject(store->attachingProjectSecret().has_value(), projectPath_.toStdString(),
                                                environmentName_.toStdString(), envFileName_.toStdString());
}

void SecretProjectAttachmentViewModel::prepare() {
    // Only an empty variable name is filled, so calling this again keeps what the user typed.
    if (environmentName_.isEmpty()) environmentName_ = secret().value(QStringLiteral("environmentName")).toString();
    emit formChanged();
}

void SecretProjectAttachmentViewModel::chooseNewProject() {
    // Resets what describes the project but leaves environmentName_ alone, since the variable
    // belongs to the key and not to the folder.
    selectedProjectID_.clear();
    projectName_.clear();
    projectPath_.clear();
    lifecycleEnvironment_ = defaultEnvironment();
    envFileName_ = QStringLiteral(".env");
    // Assigning the members directly raises no signal, unlike a write through their QML
    // properties, so one emit after the last assignment covers them all.
    emit formChanged();
}

void SecretProjectAttachmentViewModel::applyProject(const QString& projectID) {
    const ManagedProject* project = savedProject(projectID);
    // An id that matches no saved project leaves the whole form as it was.
    if (!project) return;
    selectedProjectID_ = projectID;
    projectName_ = QString::fromStdString(project->name);
    projectPath_ = QString::fromStdString(project->path);
    lifecycleEnvironment_ = BridgeValue::displayText(project->lifecycleEnvironment);
    envFileName_ = QString::fromStdString(project->envFileName);
    emit formChanged();
}

void SecretProjectAttachmentViewModel::chooseFolder() {
    AppStore* store = appStore();
    if (!store) return;
    // The dialog answers later, when the sheet may already be gone. The QPointer turns null in
    // that case, and the callback then does nothing; it does nothing either when no folder was
    // chosen.
    QPointer<SecretProjectAttachmentViewModel> self(this);
    store->environment().fileDialogs.present(
        {.kind = FileDialogRequest::Kind::folder, .title = "Choose Project Folder", .buttonTitle = "Choose"},
        [self](std::optional<std::filesystem::path> chosen) {
            if (self && chosen) self->folderChosen(chosen->string());
        });
}

void SecretProjectAttachmentViewModel::folderChosen(const std::string& path) {
    const AppStore* store = appStore();
    if (!store) return;
    projectPath_ = QString::fromStdString(path);
    // Only a blank name is replaced, by the last part of the path: "/work/shop" gives "shop". A
    // name of spaces counts as blank.
    if (projectName_.trimmed().isEmpty())
        projectName_ = QString::fromStdString(std::filesystem::path(path).filename().string());
    // Sent before the search, so the path shows even when no saved project matches. On a match
    // applyProject() emits again, which cancels the timer just started, so a single dry run
    // follows.
    emit formChanged();
    const std::filesystem::path& home = store->environment().home;
    // Both sides are standardized before comparing, so that two spellings of one folder can match.
    // On a match applyProject() replaces the name and path set above with the saved ones.
    const std::string chosen = ManagedProject::standardizedPath(path, home);
    for (const ManagedProject& project : store->managedProjects()) {
        if (ManagedProject::standardizedPath(project.path, home) != chosen) continue;
        applyProject(QString::fromStdString(project.id.text()));
        return;
    }
}

void SecretProjectAttachmentViewModel::attach() {
    AppStore* store = appStore();
    // Checked again here because QML can call attach() whatever the button's state; the
    // dereference of the attaching key below depends on it.
    if (!store || !canAttach()) return;
    ProjectAttachment attachment;
    attachment.existingProjectID = UUID::parse(selectedProjectID_.toStdString());
    attachment.projectName = projectName_.toStdString();
    attachment.projectPath = projectPath_.toStdString();
    // A text that does not parse as an environment falls back to dev, the same value a new form
    // starts with.
    attachment.lifecycleEnvironment = BridgeValue::Parser<SecretEnvironment>::parse(lifecycleEnvironment_)
                                          .value_or(SecretEnvironment::dev);
    attachment.envFileName = envFileName_.toStdString();
    attachment.environmentName = environmentName_.toStdString();
    store->attachSecretToProject(*store->attachingProjectSecret(), std::move(attachment));
}

void SecretProjectAttachmentViewModel::cancel() {
    AppStore* store = appStore();
    if (!store) return;
    // Clears the attaching key as well as the sheet's flag, so no key is left marked as being
    // attached after the sheet closes.
    store->setAttachingProjectSecret(std::nullopt);
    store->setShowProjectAttachment(false);
}

void SecretProjectAttachmentViewModel::showPreview(QVariantMap preview) {
    // Dry runs repeat after many form changes, often with the same result; the signal goes out
    // only when the lines differ.
    if (preview == preview_) return;
    preview_ = std::move(preview);
    emit previewChanged();
}

void SecretProjectAttachmentViewModel::schedulePreview() {
    // Cancelling drops a run still waiting for its pause. The counter then goes up before any
    // early return, so that a run already in the background is outdated too, even if the form has
    // just become incomplete. For example, a run started as 5 answers after an edit made the
    // counter 6: 5 is not 6, so its lines are dropped.
    previewTimer_.cancel();
    const std::uint64_t generation = ++generation_->current;
    AppStore* store = appStore();
    const auto request =
        Content::previewRequest(projectPath_.toStdString(), environmentName_.toStdString(), envFileName_.toStdString());
    if (!store || !request) {
        // Without a store or a usable request, the old lines are cleared at once. In the other
        // case they stay on screen until the new answer replaces them.
        showPreview({});
        return;
    }
    // The background step works on copies of the paths and the request, so it never touches the
    // store or this object. The runtime is captured as a plain pointer and must outlive the work
    // handed to it.
    StoreRuntime* runtime = &store->environment().runtime;
    const std::filesystem::path root = store->environment().workspaceRoot;
    const std::filesystem::path home = store->environment().home;
    // The generation lives as long as the view model, on the main thread,
    // where the answer arrives: a live generation means a live view model.
    std::weak_ptr<PreviewGeneration> alive = generation_;
    // A plain pointer copied into the lambdas; it may be used only after the generation check on
    // the main thread has passed.
    SecretProjectAttachmentViewModel* target = this;
    previewTimer_ = runtime->runOnMainAfter(std::chrono::milliseconds(previewDelayMilliseconds), [=] {
        runtime->runInBackground(TaskPriority::utility, [=] {
            QVariantMap lines = previewMap(previewLines(root, home, *request));
            runtime->postToMain([=] {
                // The counter is changed and compared on the main thread alone, which is why a
                // plain integer is enough. Locking fails once the view model is destroyed, and
                // target is then left untouched.
                const auto current = alive.lock();
                if (current && current->current == generation) target->showPreview(lines);
            });
        });
    });
}

} // namespace velmo
