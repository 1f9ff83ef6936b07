/*
 * Holds the key editor's form between opening and saving. populate() fills the fields from the
 * store's edited key or proposed name, the choose and set methods change them and emit
 * formChanged, and save() checks them and hands the store a draft. Enum fields are kept as display
 * text and parsed when needed. Whether the form adds or edits is not stored here but read from the
 * store's editingSecret, so that must stay set until the save is done. The secret value itself is
 * never a field: it reaches save() as an argument.
 */
#include "ui/secrets/SecretEditorViewModel.h"

#include "store/Opener.h"
#include "ui/bridge/BridgeValue.h"
#include "ui/design/ProviderSymbols.h"
#include "ui/secrets/SecretEditorContent.h"
#include "ui/secrets/SecretProviderLooks.h"

#include <QDate>
#include <set>

namespace velmo {
namespace {

namespace Content = SecretEditorContent;

QString qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Turns a field's text back into its enum; text that does not parse gives the fallback instead of
// an error.
template <class Enum>
Enum parsed(const QString& text, Enum fallback) {
    return BridgeValue::Parser<Enum>::parse(text).value_or(fallback);
}

QString display(auto value) { return BridgeValue::displayText(value); }

QDateTime fromTimePoint(Dates::TimePoint time) {
    return QDateTime::fromMSecsSinceEpoch(Dates::millisecondsSince1970(time));
}

Dates::TimePoint toTimePoint(const QDateTime& time) {
    return Dates::fromMillisecondsSince1970(time.toMSecsSinceEpoch());
}

// Drops the time of day, so two moments on the same day compare equal as text.
QString isoDate(const QDateTime& time) { return time.date().toString(Qt::ISODate); }

} // namespace

SecretEditorViewModel::SecretEditorViewModel(QObject* parent)
    : SecretsStoreViewModel(parent),
      expirationDate_(QDate::currentDate().addMonths(3).toString(Qt::ISODate)),
      saveFollowUp_(display(SecretSaveFollowUp::saveOnly)) {}

bool SecretEditorViewModel::adding() const {
    const AppStore* store = appStore();
    // Without a store the form counts as adding, the stricter case, since a new key needs a typed
    // value.
    return !store || !store->editingSecret();
}

QStringList SecretEditorViewModel::clientNames() const {
    QStringList names;
    if (const AppStore* store = appStore())
        for (const AgentClient& client : store->clients()) names.append(QString::fromStdString(client.name));
    return names;
}

bool SecretEditorViewModel::nameValid() const { return Content::isValidVariableName(name_.toStdString()); }

bool SecretEditorViewModel::expirationDateValid() const {
    const QDate date = QDate::fromString(expirationDate_, Qt::ISODate);
    // Today still counts as valid; text that is not an ISO date gives an invalid QDate and fails.
    return date.isValid() && date >= QDate::currentDate();
}

bool SecretEditorViewModel::keepsRecordedExpiry() const {
    // The isValid check matters when no expiry was recorded: an invalid date formats as empty text
    // and would otherwise match an emptied date field.
    return storedExpiry_.isValid() && isoDate(storedExpiry_) == expirationDate_;
}

// The key's own date may have passed (a key being rotated because it
// expired): it never blocks a save; only a past date typed here does.
bool SecretEditorViewModel::recordedExpiryPassed() const {
    return tracksExpiration_ && keepsRecordedExpiry() && storedExpiry_.date() < QDate::currentDate();
}

bool SecretEditorViewModel::canSave() const {
    // SaveInput holds only a view of the name, so this string must outlive the call below; a
    // temporary would leave the view dangling.
    const std::string name = name_.toStdString();
    // The date passes if expiry is not tracked, if it is today or later, or if it is the recorded
    // one left unchanged. A key that expired last week can thus be edited without inventing a new
    // date, while a different past date is refused.
    const bool datesFit = !tracksExpiration_ || expirationDateValid() || keepsRecordedExpiry();
    return datesFit && Content::canSave({.adding = adding(),
                                         .name = name,
                                         .valueTyped = valueTyped_,
                                         .availableToAll = availableToAll_,
                                         .selectedClientCount = static_cast<std::size_t>(selectedClients_.size())});
}

QString SecretEditorViewModel::saveButtonTitle() const {
    return QString::fromStdString(
        Content::saveButtonTitle(adding(), parsed(saveFollowUp_, SecretSaveFollowUp::saveOnly)));
}

QString SecretEditorViewModel::providerSymbol() const {
    return qt(ProviderSymbols::symbol(parsed(provider_, SecretProvider::custom)));
}

QString SecretEditorViewModel::dashboardTitle() const {
    const auto title = SecretProviderLooks::dashboardButtonTitle(parsed(provider_, SecretProvider::custom));
    return title ? QString::fromStdString(*title) : QString();
}

QString SecretEditorViewModel::followUpExplanation() const {
    return QString::fromStdString(Content::followUpExplanation(parsed(saveFollowUp_, SecretSaveFollowUp::saveOnly)));
}

bool SecretEditorViewModel::showsPermissionRow() const {
    return Content::showsPermissionRow(tracksExpiration_, rotationIntervalDays_);
}

QVariantMap SecretEditorViewModel::permissionLook() const {
    const AppStore* store = appStore();
    // Without a store the permission is shown as still being checked.
    const auto look =
        Content::permissionLook(store ? store->secretNotificationPermission() : SecretNotificationPermission::unknown);
    return {{QStringLiteral("symbol"), qt(look.symbol)},
            {QStringLiteral("colorRole"), qt(look.colorRole)},
            {QStringLiteral("text"), QString::fromStdString(look.text)}};
}

void SecretEditorViewModel::fillFromEditedSecret(const ManagedSecret& secret) {
    displayName_ = QString::fromStdString(secret.displayName);
    provider_ = display(secret.provider);
    name_ = QString::fromStdString(secret.environmentName);
    lifecycleEnvironment_ = display(secret.lifecycleEnvironment);
    owner_ = QString::fromStdString(secret.owner);
    purpose_ = QString::fromStdString(secret.purpose);
    billingLabel_ = QString::fromStdString(secret.billingLabel);
    // A key without an interval becomes 0, the "No reminder" choice; save() turns 0 back into no
    // interval.
    rotationIntervalDays_ = static_cast<int>(secret.rotationIntervalDays.value_or(0));
    tracksExpiration_ = secret.expiresAt.has_value();
    if (secret.expiresAt) {
        // The full moment is kept beside the date text, because the text loses the time of day
        // that save() has to restore.
        storedExpiry_ = fromTimePoint(*secret.expiresAt);
        expirationDate_ = isoDate(storedExpiry_);
    }
    // An empty list means every client, the reverse of what Content::allowedClients does on save.
    availableToAll_ = secret.allowedClients.empty();
    selectedClients_.clear();
    for (const std::string& client : secret.allowedClients) selectedClients_.append(QString::fromStdString(client));
    note_ = QString::fromStdString(secret.note);
}

void SecretEditorViewModel::populate() {
    AppStore* store = appStore();
    if (!store) return;
    // An edited key wins over a proposed name. With neither, or with a blank proposal, the fields
    // keep what they already hold.
    if (const auto& editing = store->editingSecret()) {
        fillFromEditedSecret(*editing);
    } else if (const auto& proposed = store->prefilledSecretEnvironmentName()) {
        if (const auto identity = Content::prefilledIdentity(*proposed)) {
            name_ = QString::fromStdString(identity->name);
            provider_ = display(identity->provider);
            lifecycleEnvironment_ = display(SecretEnvironment::personal);
            displayName_ = QString::fromStdString(identity->displayName);
        }
    }
    // Filling the form types no value, so a new key cannot be saved until one is entered.
    valueTyped_ = false;
    emit formChanged();
    store->refreshSecretNotificationPermission();
}

void SecretEditorViewModel::chooseProvider(const QString& provider) {
    const auto chosen = BridgeValue::Parser<SecretProvider>::parse(provider);
    // Unknown text leaves the form untouched, without a signal.
    if (!chosen) return;
    // The name and display name passed in are the ones from before the change, which is how the
    // rule tells a preset from a typed name.
    const auto choice =
        Content::afterProviderChange(adding(), name_.toStdString(), displayName_.toStdString(), *chosen);
    provider_ = display(*chosen);
    name_ = QString::fromStdString(choice.name);
    displayName_ = QString::fromStdString(choice.displayName);
    emit formChanged();
}

void SecretEditorViewModel::setClientAllowed(const QString& clientName, bool allowed) {
    const bool present = selectedClients_.contains(clientName);
    // Nothing to do if the client is already in the wanted state; this keeps duplicates out of the
    // list and avoids a needless signal.
    if (allowed == present) return;
    if (allowed)
        selectedClients_.append(clientName);
    else
        selectedClients_.removeAll(clientName);
    emit formChanged();
}

bool SecretEditorViewModel::save(const QString& value) {
    AppStore* store = appStore();
    // Must come before canSave(), which reads valueTyped_; the flag then reflects the value being
    // saved rather than an earlier one. Only emptiness is tested, so blanks count as typed.
    valueTyped_ = !value.isEmpty();
    if (!store || !canSave()) return false;
    std::set<std::string> selected;
    for (const QString& client : selectedClients_) selected.insert(client.toStdString());
    SecretDraft draft;
    draft.displayName = displayName_.toStdString();
    draft.provider = parsed(provider_, SecretProvider::custom);
    draft.name = name_.toStdString();
    draft.value = value.toStdString();
    draft.lifecycleEnvironment = parsed(lifecycleEnvironment_, SecretEnvironment::personal);
    draft.owner = owner_.toStdString();
    draft.purpose = purpose_.toStdString();
    draft.billingLabel = billingLabel_.toStdString();
    draft.allowedClients = Content::allowedClients(availableToAll_, selected);
    draft.note = note_.toStdString();
    // Left unset for 0, so the draft carries no interval rather than one of zero days.
    if (rotationIntervalDays_ > 0) draft.rotationIntervalDays = rotationIntervalDays_;
    if (tracksExpiration_) {
        const QDate date = QDate::fromString(expirationDate_, Qt::ISODate);
        // An unchanged date gives back the recorded moment to the millisecond: an expiry at 18:30
        // stays at 18:30. A newly typed date has no time, so it is set to noon local time.
        // canSave() has already ensured that the date is valid in that case.
        draft.expiresAt = toTimePoint(keepsRecordedExpiry() ? storedExpiry_ : QDateTime(date, QTime(12, 0)));
    }
    // Follow-ups belong to new keys; an edit ignores the field and just saves.
    draft.followUp = adding() ? parsed(saveFollowUp_, SecretSaveFollowUp::saveOnly) : SecretSaveFollowUp::saveOnly;
    // An edit gets past canSave() with no value typed, so the draft has to say that an empty value
    // is allowed.
    draft.allowEmptyValue = !adding();
    store->saveSecret(std::move(draft));
    return true;
}

void SecretEditorViewModel::cancel() {
    AppStore* store = appStore();
    if (!store) return;
    // Both sources that populate() reads are cleared, or the next form would start from the
    // cancelled key or name.
    store->setEditingSecret(std::nullopt);
    store->setPrefilledSecretEnvironmentName(std::nullopt);
    store->setShowSecretEditor(false);
}

void SecretEditorViewModel::openDashboard() const {
    AppStore* store = appStore();
    const auto address = SecretProviders::dashboardURL(parsed(provider_, SecretProvider::custom));
    // A provider without a dashboard address opens nothing; the message is for the case where the
    // browser cannot be opened.
    if (store && address) store->openURL(*address, "Velmo could not open " + *address + " in the browser.");
}

} // namespace velmo
