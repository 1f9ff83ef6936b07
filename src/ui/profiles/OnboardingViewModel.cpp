/*
 * Connects the setup screens to the store: it reads the store's state, has OnboardingContent turn
 * it into rows, texts and buttons, and hands them to QML as variant maps and strings. It keeps the
 * current step, the user's choice, the refusal notice and the last footer itself; rows and figures
 * are computed on each read, so a signal here only means "read again". Presses come in through
 * press(), which moves the step, starts the import or ends setup through the store. The getters
 * cope without a store, and appeared() is to be called once one is set, since it prepares the
 * preview and fills in the first choice.
 */
#include "ui/profiles/OnboardingViewModel.h"

#include "platform/PlatformTerms.h"
#include "store/AppStore.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/profiles/OnboardingContent.h"
#include "ui/bridge/ViewLog.h"

#include <QVariantMap>

namespace velmo {
namespace {

namespace Content = OnboardingContent;

// A text of the screen in this platform's words. Every one begins a
// sentence or a title, so it keeps a capital where a rewritten word begins
// it ("macOS Keychain" reads "System keyring").
QString shown(const std::string& text) {
    QString localized = QString::fromStdString(PlatformTerms::localize(text));
    // localize() may return an empty text, and indexing its first character would then be out of
    // range.
    if (!localized.isEmpty()) localized[0] = localized[0].toUpper();
    return localized;
}

// The strings are names that QML looks up, so they have to change together with the code that
// reads them there.
QString toneName(Content::Tone tone) {
    switch (tone) {
    case Content::Tone::secondary:
        return QStringLiteral("secondaryText");
    case Content::Tone::accentBright:
        return QStringLiteral("accentBright");
    case Content::Tone::healthy:
        return QStringLiteral("healthy");
    case Content::Tone::warning:
        return QStringLiteral("warning");
    }
    return {};
}

// Takes every installed client, supported or not, in the preview's order. previewChanged()
// compares the result to notice that the set of clients has changed.
std::vector<std::string> clientNames(const OnboardingPreview& preview) {
    std::vector<std::string> names;
    for (const auto& client : preview.installedClients) names.push_back(client.name);
    return names;
}

const OnboardingPreview& emptyPreview() { return OnboardingPreview::empty; }

} // namespace

// The footer is computed here so that it has buttons before a store is set.
OnboardingViewModel::OnboardingViewModel(QObject* parent) : QObject(parent) { updateFooterButtons(); }

// Call this after anything the footer depends on has changed: the step or one of the store's
// flags. The new buttons are compared with the last ones, and the signal goes out only if they
// differ. A busy workspace on the welcome page, for example, changes none of its buttons and so
// stays silent.
void OnboardingViewModel::updateFooterButtons() {
    auto buttons = currentFooterButtons();
    if (buttons == footerButtons_) return;
    // Stored before the signal, so a listener that reads the buttons gets the new ones.
    footerButtons_ = std::move(buttons);
    QStringList shownButtons;
    for (const QVariant& button : footerButtons_) {
        const QVariantMap fields = button.toMap();
        shownButtons.append(fields.value(QStringLiteral("title")).toString() +
                            (fields.value(QStringLiteral("enabled")).toBool() ? QString() : QStringLiteral(" (disabled)")));
    }
    qCDebug(profilesLog).noquote() << "Onboarding footer at step" << step_ << ":" << shownButtons.join(QStringLiteral(", "));
    emit footerButtonsChanged();
}

// The store announces the progress list as a whole, so the last logged state of each row is kept
// by id and only rows that moved are logged. It uses store_ unchecked and must be called only
// while one is set.
void OnboardingViewModel::logProgress() {
    for (const auto& row : store_->appStore().onboardingProgress()) {
        const std::string state(rawValue(row.state));
        // The lookup creates an empty entry for a new id, which differs from the row's state, so a
        // row's first state is logged as well. The reference lets the assignment below update the
        // map in place.
        auto& logged = loggedProgress_[row.id()];
        if (logged == state) continue;
        logged = state;
        qCDebug(profilesLog).noquote() << "Onboarding import" << QString::fromStdString(row.id()) + ":"
                                       << QString::fromStdString(state);
    }
}

// Attaches to a store, replaces it, or detaches with null. The names are recorded here but nothing
// is selected yet; that happens in appeared(), or when a later preview has other clients.
void OnboardingViewModel::setStore(StoreBridge* store) {
    if (store == store_) return;
    // Drops every connection from the old store, the lambdas included as they have this object as
    // context. Otherwise its signals would keep refreshing the screen from the new store's data.
    if (store_) disconnect(store_, nullptr, this, nullptr);
    store_ = store;
    if (store) {
        connect(store, &StoreBridge::clientsChanged, this, &OnboardingViewModel::discoveryRowsChanged);
        // Both flags feed the same two things, the footer's buttons and showsScanning(), so they
        // share one handler.
        for (auto signal : {&StoreBridge::isDiscoveringChanged, &StoreBridge::isPreparingOnboardingChanged})
            connect(store, signal, this, [this] {
                updateFooterButtons();
                emit scanningChanged();
            });
        connect(store, &StoreBridge::isWorkspaceBusyChanged, this, &OnboardingViewModel::updateFooterButtons);
        connect(store, &StoreBridge::onboardingProgressChanged, this, [this] {
            logProgress();
            emit progressRowsChanged();
        });
        connect(store, &StoreBridge::onboardingSummaryChanged, this, [this] {
            updateFooterButtons();
            emit summaryChanged();
        });
        // The summary counts the stored keys.
        connect(store, &StoreBridge::managedSecretsChanged, this, &OnboardingViewModel::summaryChanged);
        connect(store, &StoreBridge::onboardingPreviewChanged, this, &OnboardingViewModel::previewChanged);
        installedClientNames_ = clientNames(store->appStore().onboardingPreview());
    }
    // Everything below is read through store_, so each group is announced again, also when the
    // store is now null and the rows become empty.
    emit storeChanged();
    updateFooterButtons();
    emit scanningChanged();
    emit discoveryRowsChanged();
    emit choiceChanged();
    emit progressRowsChanged();
    emit summaryChanged();
}

int OnboardingViewModel::stepCount() { return Content::stepCount; }

QString OnboardingViewModel::stepName() const { return shown(Content::stepPage(step_).name); }
QVariantMap OnboardingViewModel::page(int step) {
    const auto& page = Content::stepPage(step);
    QVariantList cards;
    // explanationCards() gets the step as it is, not clamped, so only 0 and 1 yield cards.
    for (const auto& card : Content::explanationCards(step))
        cards.append(QVariantMap{{QStringLiteral("symbol"), QString::fromStdString(card.symbol)},
                                 {QStringLiteral("title"), shown(card.title)},
                                 {QStringLiteral("detail"), shown(card.detail)}});
    return {{QStringLiteral("symbol"), QString::fromStdString(page.symbol)},
            {QStringLiteral("title"), shown(page.title)},
            {QStringLiteral("subtitle"), shown(page.subtitle)},
            {QStringLiteral("explanationCards"), cards}};
}

QString OnboardingViewModel::keychainNote() { return shown(Content::keychainNote()); }

QVariantList OnboardingViewModel::currentFooterButtons() const {
    Content::FooterState state;
    state.step = step_;
    // Without a store the flags keep their defaults: nothing is running and there is no summary,
    // so the buttons follow from the step alone.
    if (store_) {
        const AppStore& app = store_->appStore();
        state.isDiscovering = app.isDiscovering();
        state.isPreparingOnboarding = app.isPreparingOnboarding();
        state.isWorkspaceBusy = app.isWorkspaceBusy();
        state.hasSummary = app.onboardingSummary().has_value();
        // The summary is looked into only if there is one; the order of the two tests keeps an
        // empty optional from being dereferenced.
        state.summaryHasErrors = state.hasSummary && !app.onboardingSummary()->errors.empty();
    }
    QVariantList buttons;
    for (const auto& button : Content::footer(state))
        buttons.append(QVariantMap{{QStringLiteral("action"), static_cast<int>(button.action)},
                                   {QStringLiteral("title"), shown(button.title)},
                                   {QStringLiteral("prominent"), button.prominent},
                                   {QStringLiteral("enabled"), button.enabled},
                                   {QStringLiteral("leading"), button.leading}});
    return buttons;
}

bool OnboardingViewModel::showsScanning() const {
    return store_ && (store_->appStore().isDiscovering() || store_->appStore().isPreparingOnboarding());
}

QVariantList OnboardingViewModel::discoveryRows() const {
    QVariantList rows;
    if (!store_) return rows;
    // These texts are not passed through shown(): the detail can be a file path, which must appear
    // exactly as it is.
    for (const auto& row : Content::discoveryRows(store_->appStore().clients()))
        rows.append(QVariantMap{{QStringLiteral("name"), QString::fromStdString(row.name)},
                                {QStringLiteral("symbol"), QString::fromStdString(row.symbol)},
                                {QStringLiteral("detail"), QString::fromStdString(row.detail)},
                                {QStringLiteral("pillText"), QString::fromStdString(row.pillText)},
                                {QStringLiteral("found"), row.found}});
    return rows;
}

QVariantList OnboardingViewModel::detectedClients() const {
    QVariantList rows;
    if (!store_) return rows;
    const auto& preview = store_->appStore().onboardingPreview();
    for (const auto& client : Content::detectedSupportedClients(preview))
        rows.append(QVariantMap{{QStringLiteral("name"), QString::fromStdString(client.name)},
                                {QStringLiteral("detail"), QString::fromStdString(Content::clientDetail(preview, client))},
                                {QStringLiteral("selected"), selectedClients_.contains(client.name)}});
    // `selected` is looked up by name, so a client that leaves the preview and returns still has
    // its mark, as long as the choice was not changed meanwhile.
    return rows;
}

void OnboardingViewModel::setImportSkills(bool on) {
    if (on == importSkills_) return;
    importSkills_ = on;
    emit choiceChanged();
}

void OnboardingViewModel::setImportSecrets(bool on) {
    if (on == importSecrets_) return;
    importSecrets_ = on;
    emit choiceChanged();
}

QString OnboardingViewModel::skillFoldersDetail() const {
    // Without a store the text is built from OnboardingPreview::empty, so the page still has a
    // sentence to show.
    return shown(Content::skillFoldersDetail(store_ ? store_->appStore().onboardingPreview() : emptyPreview()));
}

QString OnboardingViewModel::secretNamesDetail() const {
    return shown(Content::secretNamesDetail(store_ ? store_->appStore().onboardingPreview() : emptyPreview()));
}

QString OnboardingViewModel::importPreviewLine() const {
    const auto& preview = store_ ? store_->appStore().onboardingPreview() : emptyPreview();
    // The choice is narrowed in the same way as in startImport(), so the line counts servers only
    // for clients that the import would be given.
    return shown(Content::importPreviewLine(preview, Content::offeredSelection(preview, selectedClients_),
                                            importSkills_, importSecrets_));
}

QString OnboardingViewModel::importPreviewSecretNames() const {
    const auto& preview = store_ ? store_->appStore().onboardingPreview() : emptyPreview();
    // Not passed through shown(), whose capital would alter a name: "token" would read "Token".
    return QString::fromStdString(Content::importPreviewSecretNames(preview, importSecrets_));
}

QVariantList OnboardingViewModel::progressRows() const {
    QVariantList rows;
    if (!store_) return rows;
    for (const auto& row : store_->appStore().onboardingProgress()) {
        const auto look = Content::progressLook(row.state);
        rows.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(row.id())},
                                {QStringLiteral("title"), QString::fromStdString(row.title)},
                                {QStringLiteral("detail"), QString::fromStdString(row.detail)},
                                {QStringLiteral("stateText"), QString::fromStdString(look.stateText)},
                                {QStringLiteral("symbol"), QString::fromStdString(look.symbol)},
                                {QStringLiteral("tone"), toneName(look.tone)},
                                {QStringLiteral("failed"), row.state == OnboardingImportProgress::State::failed}});
    }
    return rows;
}

QStringList OnboardingViewModel::recoverableIssues() const {
    QStringList issues;
    // Both the store and the summary are checked before the errors are read; until an import has
    // left a summary the list is empty.
    if (!store_ || !store_->appStore().onboardingSummary()) return issues;
    for (const auto& error : store_->appStore().onboardingSummary()->errors) issues.append(QString::fromStdString(error));
    return issues;
}

bool OnboardingViewModel::hasSummary() const { return store_ && store_->appStore().onboardingSummary().has_value(); }

QVariantList OnboardingViewModel::summaryMetrics() const {
    QVariantList metrics;
    if (!hasSummary()) return metrics;
    const AppStore& app = store_->appStore();
    // The key figure is the number of keys stored now, not the number this import added, so it can
    // change while the page is open.
    for (const auto& metric : Content::summaryMetrics(*app.onboardingSummary(), app.managedSecrets().size()))
        metrics.append(QVariantMap{{QStringLiteral("title"), shown(metric.title)},
                                   {QStringLiteral("value"), QString::fromStdString(metric.value)},
                                   {QStringLiteral("symbol"), QString::fromStdString(metric.symbol)}});
    return metrics;
}

QString OnboardingViewModel::backupText() const {
    // The backup path is shown unaltered; without a summary the text is empty.
    return hasSummary() ? QString::fromStdString(Content::backupText(*store_->appStore().onboardingSummary()))
                        : QString();
}

QVariantList OnboardingViewModel::walkthroughCards() {
    QVariantList cards;
    // The section is left out of the map: QML reports the index of the card, and openCard() finds
    // the section in the same list.
    for (const auto& card : Content::walkthroughCards())
        cards.append(QVariantMap{{QStringLiteral("title"), shown(card.title)},
                                 {QStringLiteral("text"), shown(card.text)},
                                 {QStringLiteral("symbol"), QString::fromStdString(card.symbol)}});
    return cards;
}

QSizeF OnboardingViewModel::panelSize(qreal width, qreal height) {
    const auto size = Content::panelSize(width, height);
    return {size.width, size.height};
}

// To be called when the setup screen appears. The choice is filled from the preview the store
// holds once the request returns; a preview that arrives later comes in through previewChanged().
// An empty choice is filled again each time this runs.
void OnboardingViewModel::appeared() {
    if (!store_) return;
    qCDebug(profilesLog) << "Onboarding shown";
    store_->appStore().prepareOnboardingPreview();
    selectDetectedClientsIfNeeded();
    // selectDetectedClientsIfNeeded() changes the choice without a signal, so its callers have to
    // announce it.
    emit choiceChanged();
}

// Takes the number from a footer button's `action`. A number that matches no action has no section
// and no case below, so nothing happens.
void OnboardingViewModel::press(int action) {
    using Action = Content::FooterAction;
    const auto pressed = static_cast<Action>(action);
    // Actions that end setup are handled first. completionSection() alone decides which they are,
    // so the two cases at the end of the switch are listed but not reached.
    if (const auto section = Content::completionSection(pressed)) {
        complete(static_cast<int>(*section));
        return;
    }
    switch (pressed) {
    case Action::back:
        advance(step_ - 1);
        break;
    case Action::next:
        advance(step_ + 1);
        break;
    case Action::scanAgain:
        // The step stays where it is; the footer and the rows follow the store's signals as the
        // scan proceeds.
        if (store_) store_->appStore().refreshDiscovery();
        break;
    case Action::import:
    case Action::retry:
        startImport();
        break;
    case Action::reviewSummary:
        // Step 5 is the completion page and 6 below is the tour, by their position in
        // OnboardingContent's page list.
        advance(5);
        break;
    case Action::tour:
        advance(6);
        break;
    case Action::reviewDeployment:
    case Action::startUsing:
        break;
    }
}

void OnboardingViewModel::setClientSelected(const QString& name, bool selected) {
    const auto client = name.toStdString();
    // Setting the state a client already has emits nothing. The name is not checked against the
    // preview here; offeredSelection() leaves out unknown ones when the choice is used.
    if (selected == selectedClients_.contains(client)) return;
    if (selected)
        selectedClients_.insert(client);
    else
        selectedClients_.erase(client);
    emit choiceChanged();
}

void OnboardingViewModel::openCard(int index) {
    const auto& cards = Content::walkthroughCards();
    // Valid indexes are 0 to 5 for the six cards; index 1 ends setup at the servers section.
    // Anything else is ignored.
    if (index < 0 || index >= static_cast<int>(cards.size())) return;
    complete(static_cast<int>(cards[static_cast<std::size_t>(index)].section));
}

void OnboardingViewModel::advance(int step) {
    // Signals go out only if the step really changed: Back at step 0 is clamped to 0 and does
    // nothing.
    if (moveTo(step)) announceStep();
}

// Changes the step without telling anyone and returns whether it moved. A caller that gets true
// owes an announceStep(); startImport() uses the gap to start the import in between.
bool OnboardingViewModel::moveTo(int step) {
    const int clamped = std::clamp(step, 0, Content::lastStep);
    if (clamped == step_) return false;
    step_ = clamped;
    return true;
}

void OnboardingViewModel::announceStep() {
    emit stepChanged();
    updateFooterButtons();
    // A refusal notice belongs to the step where it arose, so any move clears it.
    setRefusedNotice({});
}

void OnboardingViewModel::setRefusedNotice(QString notice) {
    // Comparing first means that clearing an already empty notice emits nothing.
    if (notice == refusedNotice_) return;
    refusedNotice_ = std::move(notice);
    emit refusedNoticeChanged();
}

void OnboardingViewModel::startImport() {
    if (!store_) return;
    AppStore& app = store_->appStore();
    // The store turns a request away while another workspace task runs; the
    // screen says so and stays where it is rather than waiting for an import
    // that never starts.
    if (app.isWorkspaceBusy()) {
        setRefusedNotice(shown("Another workspace task is still running. Try again when it finishes."));
        return;
    }
    // The request is going ahead, so an earlier refusal is cleared here; on a retry the step does
    // not move and announceStep() would not do it.
    setRefusedNotice({});
    OnboardingImportSelection selection;
    // Only the clients the choice page offers: a choice whose client left
    // the preview since is not read.
    selection.clientNames = Content::offeredSelection(app.onboardingPreview(), selectedClients_);
    selection.importSkills = importSkills_;
    selection.importSecrets = importSecrets_;
    // The step moves first, so every footer the import's changes compute is
    // the progress page's; the page hears of it once the import's first
    // work runs on the store's threads, and is built with its rows.
    const bool moved = moveTo(4);
    app.runOnboardingImport(std::move(selection));
    // A retry starts on step 4 already, so `moved` is false and no step change is announced; the
    // rows and the footer then follow the store's signals.
    if (moved) announceStep();
}

void OnboardingViewModel::complete(int section) {
    // Passes the section on to the store, which ends setup; both callers cast a real AppSection to
    // int, so the cast back is exact.
    if (store_) store_->appStore().completeOnboarding(static_cast<AppSection>(section));
}

void OnboardingViewModel::previewChanged() {
    const auto names = clientNames(store_->appStore().onboardingPreview());
    // The selection is revisited only if the list of installed names differs, order included. A
    // new preview with the same clients therefore leaves an empty choice empty, instead of ticking
    // every client again after the user has cleared them.
    if (names != installedClientNames_) {
        installedClientNames_ = names;
        selectDetectedClientsIfNeeded();
    }
    emit choiceChanged();
}

void OnboardingViewModel::selectDetectedClientsIfNeeded() {
    // Needs a store. A choice that is not empty comes back as it was, so this fills in the
    // detected clients only when nothing is selected.
    selectedClients_ = Content::preselection(store_->appStore().onboardingPreview(), selectedClients_);
}

} // namespace velmo
