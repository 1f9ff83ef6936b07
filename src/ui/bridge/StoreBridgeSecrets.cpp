// The bridge's key and project operations: the API Keys page and
// inspector, the key editor, the attach sheets and the missing-key
// resolver.
#include "ui/bridge/StoreBridge.h"

#include "ui/bridge/BridgeLookup.h"
#include "ui/bridge/BridgeValue.h"
#include "store/SecretReadiness.h"

#include <QDateTime>
#include <QtDebug>

namespace velmo {
namespace {

using namespace BridgeLookup;

// Sets one draft field from the editor's map when the map has it; false
// when the value does not fit the field's type.
template <class Type>
bool takeField(const QVariantMap& values, const char* name, Type& field) {
    // The search for the key comes first because a missing key and a key with an unusable value
    // mean different things: the first keeps the draft's default and counts as success, the second
    // rejects the draft.
    const auto value = values.constFind(QString::fromLatin1(name));
    if (value == values.constEnd()) return true;
    // The value is parsed into a temporary, so a value that does not fit leaves the field
    // untouched.
    auto parsed = BridgeValue::Parser<Type>::parse(*value);
    if (!parsed) {
        qWarning("Velmo: the key editor's %s cannot take the value %s", name, qPrintable(value->toString()));
        return false;
    }
    field = std::move(*parsed);
    return true;
}

// Dates arrive as ISO-8601 text or as a JavaScript date.
bool takeDate(const QVariantMap& values, const char* name, std::optional<Dates::TimePoint>& field) {
    const auto value = values.constFind(QString::fromLatin1(name));
    if (value == values.constEnd()) return true;
    // An explicit null clears the date, which is how the editor says that a key does not expire.
    // Without this branch the null would be turned into text and handed to the date parser like
    // any other value.
    if (value->isNull()) {
        field.reset();
        return true;
    }
    // A JavaScript date reaches C++ as a QDateTime. It is written out as ISO text, milliseconds
    // included, so that both forms go through the one parser below.
    const QString text = value->typeId() == QMetaType::QDateTime ? value->toDateTime().toString(Qt::ISODateWithMs)
                                                                  : value->toString();
    const auto parsed = Dates::parseISO8601(text.toStdString());
    if (!parsed) {
        qWarning("Velmo: the key editor's %s is not a date: %s", name, qPrintable(text));
        return false;
    }
    field = *parsed;
    return true;
}

// Builds a whole draft from the editor's map or none at all. It starts from a default SecretDraft,
// not from the key being edited, so a field the map leaves out falls back to the draft's default;
// an editor that wants to keep an old value has to send it.
std::optional<SecretDraft> draftFrom(const QVariantMap& values) {
    SecretDraft draft;
    // The client list does not go through takeField: a missing key gives an empty list, and
    // nothing here can reject the draft.
    const QStringList allowed = values.value(QStringLiteral("allowedClients")).toStringList();
    draft.allowedClients = texts(allowed);
    // The chain stops at the first field that does not fit. If rotationIntervalDays cannot be
    // parsed, then expiresAt, followUp and allowEmptyValue are not read, and only that one field
    // is logged.
    const bool fits = takeField(values, "displayName", draft.displayName) &&
                      takeField(values, "provider", draft.provider) && takeField(values, "name", draft.name) &&
                      takeField(values, "value", draft.value) &&
                      takeField(values, "lifecycleEnvironment", draft.lifecycleEnvironment) &&
                      takeField(values, "owner", draft.owner) && takeField(values, "purpose", draft.purpose) &&
                      takeField(values, "billingLabel", draft.billingLabel) && takeField(values, "note", draft.note) &&
                      takeField(values, "rotationIntervalDays", draft.rotationIntervalDays) &&
                      takeDate(values, "expiresAt", draft.expiresAt) &&
                      takeField(values, "followUp", draft.followUp) &&
                      takeField(values, "allowEmptyValue", draft.allowEmptyValue);
    // The optional is spelled out because a plain SecretDraft and std::nullopt have no common type
    // for the conditional. A half-filled draft is dropped here and does not reach the caller.
    return fits ? std::optional<SecretDraft>(std::move(draft)) : std::nullopt;
}

} // namespace

// Asks by the key's name, not by the id that the summaries below take.
bool StoreBridge::keychainContains(const QString& name) const { return store_.keychainContains(text(name)); }

// An id that matches no managed key gives an empty string, so a binding that outlives its key
// shows blank text. The rotation, expiration and readiness texts follow the same rule.
QString StoreBridge::usageSummary(const QString& secretID) const {
    const ManagedSecret* secret = byID(store_.managedSecrets(), secretID);
    return secret ? QString::fromStdString(store_.usageSummary(*secret)) : QString();
}

QString StoreBridge::rotationSummary(const QString& secretID) const {
    const ManagedSecret* secret = byID(store_.managedSecrets(), secretID);
    return secret ? QString::fromStdString(store_.rotationSummary(*secret)) : QString();
}

QString StoreBridge::expirationSummary(const QString& secretID) const {
    const ManagedSecret* secret = byID(store_.managedSecrets(), secretID);
    return secret ? QString::fromStdString(store_.expirationSummary(*secret)) : QString();
}

QString StoreBridge::secretReadiness(const QString& secretID) const {
    const ManagedSecret* secret = byID(store_.managedSecrets(), secretID);
    return secret ? BridgeValue::displayText(store_.secretReadiness(*secret)) : QString();
}

// The help text is derived from the same store_.secretReadiness value that secretReadiness
// displays, so the label and its explanation agree as long as the key has not changed between the
// two calls.
QString StoreBridge::secretReadinessHelp(const QString& secretID) const {
    const ManagedSecret* secret = byID(store_.managedSecrets(), secretID);
    return secret ? QString::fromStdString(SecretReadinesses::help(store_.secretReadiness(*secret))) : QString();
}

void StoreBridge::beginAddingSecret(const QString& environmentName) {
    store_.beginAddingSecret(optionalText(environmentName));
}

void StoreBridge::beginEditingSecret(const QString& secretID) {
    if (const ManagedSecret* secret = byID(store_.managedSecrets(), secretID)) store_.beginEditingSecret(*secret);
}

// False means that a field did not fit and the store was not called. True means only that the
// draft was handed over: the store's saveSecret reports nothing back through this call.
bool StoreBridge::saveSecret(const QVariantMap& draft) {
    auto parsed = draftFrom(draft);
    if (!parsed) return false;
    store_.saveSecret(std::move(*parsed));
    return true;
}

void StoreBridge::requestDeleteSecret(const QString& secretID) {
    if (const ManagedSecret* secret = byID(store_.managedSecrets(), secretID)) store_.requestDeleteSecret(*secret);
}

// Takes the key's name and passes it straight on, without the lookup in managedSecrets that the
// id-based calls make.
void StoreBridge::deleteSecret(const QString& name) { store_.deleteSecret(text(name)); }

// Unlike deleteSecret this takes the key's id and needs the managed key itself, so an id that is
// no longer listed deletes nothing.
void StoreBridge::detachAndDeleteSecret(const QString& secretID) {
    if (const ManagedSecret* secret = byID(store_.managedSecrets(), secretID)) store_.detachAndDeleteSecret(*secret);
}

void StoreBridge::validateSecret(const QString& secretID) {
    if (const ManagedSecret* secret = byID(store_.managedSecrets(), secretID)) store_.validateSecret(*secret);
}

// Both arguments are names and neither is looked up here.
void StoreBridge::allowSecret(const QString& name, const QString& clientName) {
    store_.allowSecret(text(name), text(clientName));
}

void StoreBridge::repairKeychainWorkerAccess() { store_.repairKeychainWorkerAccess(); }

void StoreBridge::refreshSecretNotificationPermission() { store_.refreshSecretNotificationPermission(); }

void StoreBridge::beginAttachingSecret(const QString& secretID) {
    if (const ManagedSecret* secret = byID(store_.managedSecrets(), secretID)) store_.beginAttachingSecret(*secret);
}

// Both ids have to resolve or nothing is attached. The key is found in the store's list, but the
// server's id is only parsed, so a well-formed id of a server that does not exist still goes to
// the store.
void StoreBridge::attachSecretToServer(const QString& secretID, const QString& serverID,
                                       const QString& environmentName) {
    const ManagedSecret* secret = byID(store_.managedSecrets(), secretID);
    const auto server = uuid(serverID);
    if (secret && server) store_.attachSecretToServer(*secret, *server, text(environmentName));
}

// A usage has its own id, separate from those of the key and the server it joins. The store keeps
// usages by key name, and usageByID finds the one with this id there, so the caller need not know
// the key.
void StoreBridge::detachSecretUsage(const QString& usageID) {
    if (const SecretServerUsage* usage = usageByID(store_.keyUsageByName(), usageID)) store_.detachSecretUsage(*usage);
}

void StoreBridge::beginAddingMissingSecret(const QString& name) { store_.beginAddingMissingSecret(text(name)); }

void StoreBridge::beginResolvingMissingSecret(const QString& name) { store_.beginResolvingMissingSecret(text(name)); }

// The order matters, since both are plain text: first the environment name that lacks a key, then
// the keychain name it should use from now on.
void StoreBridge::relinkMissingSecret(const QString& missingEnvironmentName, const QString& toKeychainName) {
    store_.relinkMissingSecret(text(missingEnvironmentName), text(toKeychainName));
}

void StoreBridge::detachMissingSecretFromAll(const QString& name) { store_.detachMissingSecretFromAll(text(name)); }

void StoreBridge::beginAttachingSecretToProject(const QString& secretID) {
    if (const ManagedSecret* secret = byID(store_.managedSecrets(), secretID))
        store_.beginAttachingSecretToProject(*secret);
}

void StoreBridge::attachSecretToProject(const QString& secretID, const QString& existingProjectID,
                                        const QString& projectName, const QString& projectPath,
                                        const QString& lifecycleEnvironment, const QString& envFileName,
                                        const QString& environmentName) {
    const ManagedSecret* secret = byID(store_.managedSecrets(), secretID);
    // The environment arrives as text and has to parse to a SecretEnvironment. Text that does not
    // parse ends the call just as an unknown key does, with nothing attached and nothing logged
    // here.
    const auto environment = BridgeValue::Parser<SecretEnvironment>::parse(lifecycleEnvironment);
    if (!secret || !environment) return;
    ProjectAttachment attachment;
    // This id may fail to parse without stopping the call, unlike the key and the environment
    // above. The attachment then carries no existing project, only the name and path set below.
    attachment.existingProjectID = uuid(existingProjectID);
    attachment.projectName = text(projectName);
    attachment.projectPath = text(projectPath);
    attachment.lifecycleEnvironment = *environment;
    attachment.envFileName = text(envFileName);
    attachment.environmentName = text(environmentName);
    store_.attachSecretToProject(*secret, std::move(attachment));
}

// Works like detachSecretUsage but searches the project usages. The two kinds are kept apart in
// the store, so a server usage's id has to go to the other call.
void StoreBridge::detachSecretProjectUsage(const QString& usageID) {
    if (const SecretProjectUsage* usage = usageByID(store_.projectUsageByName(), usageID))
        store_.detachSecretProjectUsage(*usage);
}

// The id is only parsed here; text that is not a UUID is ignored.
void StoreBridge::syncProject(const QString& projectID) {
    if (const auto project = uuid(projectID)) store_.syncProject(*project);
}

} // namespace velmo
