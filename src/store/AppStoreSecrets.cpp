/*
 * Keeps the list of secrets, their metadata and their values in step: it loads, saves, checks and
 * deletes them and decides which clients may use them. Values live in the keyring and metadata in
 * the vault, so an operation that changes either one reads the merged result back and replaces the
 * store's lists with it. Work lambdas carry copies of the environment and inputs, while result
 * lambdas alone change the store's state. Saving, deleting and checking also carry the change on
 * to reminders, key usage, previews or projects, whichever depend on it.
 */
#include "store/AppStore.h"

#include "platform/PlatformTerms.h"
#include "platform/Text.h"
#include "secrets/KeychainSecretStore.h"
#include "secrets/ProviderKeyValidationService.h"
#include "store/AppStoreOperation.h"
#include "store/SecretFormatCheck.h"
#include "store/SecretNames.h"
#include "store/SecretWithdrawal.h"
#include "store/SecretSummaries.h"
#include "store/StoreServices.h"
#include "workspace/RawValueEnum.h"

#include <algorithm>
#include <array>
#include <future>
#include <utility>

namespace velmo {
namespace {

constexpr std::string_view dot = " \u00B7 ";

// The names and the metadata of one reading. Both come from the same listing, so a secret cannot
// appear in one list because of a later change to the keyring.
struct SecretInventory {
    std::vector<std::string> names;
    std::vector<ManagedSecret> secrets;
};

// The keyring's secret names (OAuth records left out), from a listing
// already begun when there is one, and the metadata merged with them.
SecretInventory readSecretInventory(const StoreEnvironment& environment,
                                    const std::optional<std::shared_future<std::vector<std::string>>>& listing = std::nullopt)
{
    // get() waits until the listing begun earlier is done, and throws here if that listing failed.
    auto names = listing ? listing->get() : KeychainSecretStore().secretNames();
    // The merge needs the names, so it has to come before they are moved into the result.
    auto secrets = StoreServices::vault(environment).loadMerged(names);
    return {std::move(names), std::move(secrets)};
}

std::optional<ManagedSecret> firstNamed(const std::vector<ManagedSecret>& secrets, std::string_view name)
{
    const auto found = std::find_if(secrets.begin(), secrets.end(), [&](const ManagedSecret& secret) {
        return Text::equalsIgnoringCase(secret.environmentName, name);
    });
    return found == secrets.end() ? std::nullopt : std::optional<ManagedSecret>(*found);
}

std::optional<ManagedSecret> firstWithID(const std::vector<ManagedSecret>& secrets, const std::optional<UUID>& id)
{
    // An unset id matches nothing, so the result is empty and not the first secret.
    const auto found = std::find_if(secrets.begin(), secrets.end(),
                                    [&](const ManagedSecret& secret) { return id && secret.id == *id; });
    return found == secrets.end() ? std::nullopt : std::optional<ManagedSecret>(*found);
}

std::optional<UUID> firstID(const std::vector<ManagedSecret>& secrets)
{
    return secrets.empty() ? std::nullopt : std::optional<UUID>(secrets.front().id);
}

// The record a save writes: a typed value starts the secret afresh
// (unchecked, rotated now); a metadata-only save keeps what the existing
// record knew.
ManagedSecret savedRecord(const SecretDraft& draft, const std::string& key, const std::optional<ManagedSecret>& existing,
                          Dates::TimePoint now)
{
    // An empty value in the draft means that only the metadata is being saved; several fields
    // below depend on this.
    const bool valueTyped = !draft.value.empty();
    ManagedSecretFields fields;
    // Keeping the id makes this an edit of the same secret. The selection and the reminder
    // identifiers are tied to the id and would lose the secret if it changed.
    if (existing)
        fields.id = existing->id;
    fields.displayName = draft.displayName;
    fields.environmentName = key;
    fields.provider = draft.provider;
    fields.lifecycleEnvironment = draft.lifecycleEnvironment;
    fields.owner = draft.owner;
    fields.purpose = draft.purpose;
    fields.billingLabel = draft.billingLabel;
    fields.allowedClients = draft.allowedClients;
    fields.note = draft.note;
    fields.source = SecretSource::manual;
    // The outcome of a check belongs to the value that was checked. Once a new value is typed it
    // says nothing, so it is carried over only when the value stays.
    if (!valueTyped && existing) {
        fields.validationStatus = existing->validationStatus;
        fields.lastValidatedAt = existing->lastValidatedAt;
        fields.validationMessage = existing->validationMessage;
    }
    fields.rotationIntervalDays = draft.rotationIntervalDays;
    // There are three cases: a typed value counts as rotated now, a metadata edit keeps the
    // earlier date, and a new record without a value has no rotation date.
    fields.lastRotatedAt = valueTyped ? std::optional(now) : (existing ? existing->lastRotatedAt : std::nullopt);
    fields.expiresAt = draft.expiresAt;
    // Use and failure history is kept even when a new value is typed, unlike the result of the
    // last check.
    if (existing) {
        fields.lastUsedAt = existing->lastUsedAt;
        fields.lastFailureAt = existing->lastFailureAt;
        fields.lastFailureMessage = existing->lastFailureMessage;
    }
    fields.createdAt = now;
    fields.updatedAt = now;
    return ManagedSecret(std::move(fields));
}

// Returns the preview without the name among its disallowed secrets. The preview is taken by
// value, so the caller's copy is untouched until the result is set, and an absent preview stays
// absent.
template <class Preview>
std::optional<Preview> allowingInPreview(std::optional<Preview> preview, const std::string& name)
{
    if (preview)
        std::erase_if(preview->disallowedKeychainSecretNames,
                      [&](const std::string& flagged) { return Text::equalsIgnoringCase(flagged, name); });
    return preview;
}

// Does for missing names what allowingInPreview does for disallowed ones. A secret can be flagged
// in both lists, so each is cleared on its own occasion.
template <class Preview>
std::optional<Preview> supplyingInPreview(std::optional<Preview> preview, const std::string& name)
{
    if (preview)
        std::erase_if(preview->missingKeychainSecretNames,
                      [&](const std::string& missing) { return Text::equalsIgnoringCase(missing, name); });
    return preview;
}

// Reminders of a secret that no longer exists, pending or already shown.
void removeReminders(const StoreEnvironment& environment, const std::optional<UUID>& id)
{
    // Reminder identifiers are derived from the id, so a secret whose record was not found has
    // none that could be looked up.
    if (!id)
        return;
    const auto identifiers = SecretReminderService::identifiers(*id);
    const std::vector<std::string> all(identifiers.begin(), identifiers.end());
    auto& centre = environment.notifications.reminderCentre();
    centre.removePending(all);
    centre.removeDelivered(all);
}

std::string inKeyringWords(std::string_view text)
{
    return PlatformTerms::localize(text);
}

} // namespace

// -- Inventory ----------------------------------------------------------------

std::filesystem::path AppStore::secretsDocument() const
{
    return SecretVaultService(environment_.workspaceRoot).fileURL();
}

// Replaces both lists in one step. keysWithValueCount and secretReadiness match the secrets
// against the stored names and would give wrong answers if only one list were renewed.
void AppStore::applySecretInventory(std::vector<std::string> names, std::vector<ManagedSecret> secrets)
{
    setStoredSecretNames(std::move(names));
    setManagedSecrets(std::move(secrets));
}

void AppStore::refreshSecretNames()
{
    loadSecretNames(true);
}

void AppStore::loadSecretNames(bool refreshingKeyUsage)
{
    // The empty failure handler keeps a failed load from raising an error message; the lists then
    // stay as they were.
    perform({.clears = Clears::nothing, .document = secretsDocument(), .onFailure = [](const std::string&) {}},
            [environment = environment_, listing = std::exchange(startupKeyringNames_, std::nullopt)] {
                return readSecretInventory(environment, listing);
            },
            [this, refreshingKeyUsage](SecretInventory inventory) {
                applySecretInventory(std::move(inventory.names), std::move(inventory.secrets));
                // A first selection is made only when there is none, so a refresh does not move
                // the user away from the secret they are looking at.
                if (!selectedSecretID_)
                    setSelectedSecretID(firstID(managedSecrets_));
                if (refreshingKeyUsage)
                    refreshKeyUsage();
                // Reminders are reconciled after the lists are replaced, so that they follow the
                // secrets just read.
                reconcileReminders(managedSecrets_);
            });
}

void AppStore::refreshSecretNotificationPermission()
{
    perform({.clears = Clears::nothing},
            [environment = environment_] { return StoreServices::reminders(environment).authorizationStatus(); },
            [this](SecretNotificationPermission permission) { setSecretNotificationPermission(permission); });
}

void AppStore::reconcileSecretReminders()
{
    reconcileReminders(managedSecrets_);
}

// The list is taken by value and moved into the work, which then does not depend on
// managedSecrets_ staying unchanged.
void AppStore::reconcileReminders(std::vector<ManagedSecret> secrets)
{
    perform({.clears = Clears::nothing},
            [environment = environment_, secrets = std::move(secrets)] {
                return StoreServices::reminders(environment).reconcile(secrets);
            },
            [this](SecretNotificationPermission permission) { setSecretNotificationPermission(permission); });
}

void AppStore::refreshKeyUsage()
{
    perform({.clears = Clears::nothing},
            [workspace = workspaceService()] {
                try {
                    return keyUsage(*workspace.sharedSnapshotServers());
                } catch (const std::exception&) {
                    // Unreadable servers use no secret until they can be read again.
                    return SecretServerUsages{};
                }
            },
            [this](SecretServerUsages usage) { setKeyUsageByName(std::move(usage)); });
}

// Groups the servers' bindings by key name, giving one entry per binding: a server that binds the
// same key to two variables appears twice under that key. It takes the servers as an argument and
// reads no member, so it can run inside a work lambda.
SecretServerUsages AppStore::keyUsage(const std::vector<CanonicalMCPServer>& servers)
{
    SecretServerUsages usage;
    for (const auto& server : servers) {
        for (const auto& binding : server.effectiveSecretBindings())
            usage[binding.keychainName].push_back(
                {server.id, server.name, binding.keychainName, binding.environmentName, server.transport});
    }
    // Each list is ordered by server name, then by variable, and the stable sort keeps the stored
    // order for ties. Entries beta/TOKEN, alpha/ZKEY and alpha/AKEY come out as alpha/AKEY,
    // alpha/ZKEY, beta/TOKEN.
    for (auto& [name, list] : usage)
        std::stable_sort(list.begin(), list.end(), [](const SecretServerUsage& a, const SecretServerUsage& b) {
            if (a.serverName == b.serverName)
                return Text::localizedCaseInsensitiveCompare(a.environmentName, b.environmentName) < 0;
            return Text::localizedCaseInsensitiveCompare(a.serverName, b.serverName) < 0;
        });
    return usage;
}

bool AppStore::keychainContains(std::string_view name) const
{
    return std::any_of(storedSecretNames_.begin(), storedSecretNames_.end(),
                       [&](const std::string& stored) { return Text::equalsIgnoringCase(stored, name); });
}

std::size_t AppStore::keysWithValueCount() const
{
    // Metadata can exist for a secret whose value is not in the keyring, so the secrets are
    // counted by their stored names and not by the length of the list.
    return static_cast<std::size_t>(std::count_if(managedSecrets_.begin(), managedSecrets_.end(),
                                                  [this](const ManagedSecret& secret) {
                                                      return keychainContains(secret.environmentName);
                                                  }));
}

std::string AppStore::usageSummary(const ManagedSecret& secret) const
{
    const auto servers = keyUsageByName_.find(secret.environmentName);
    const auto projects = projectUsageByName_.find(secret.environmentName);
    // A secret that is missing from either map counts as zero uses there.
    return SecretSummaries::usage(servers == keyUsageByName_.end() ? 0 : servers->second.size(),
                                  projects == projectUsageByName_.end() ? 0 : projects->second.size());
}

std::string AppStore::rotationSummary(const ManagedSecret& secret) const
{
    return SecretSummaries::rotation(secret, environment_.runtime.wallNow());
}

std::string AppStore::expirationSummary(const ManagedSecret& secret) const
{
    return SecretSummaries::expiration(secret, environment_.runtime.wallNow());
}

SecretReadiness AppStore::secretReadiness(const ManagedSecret& secret) const
{
    return SecretReadinesses::of(secret, keychainContains(secret.environmentName), environment_.runtime.wallNow());
}

// -- Editor -------------------------------------------------------------------

void AppStore::beginAddingSecret(std::optional<std::string> environmentName)
{
    // A follow-up left from an earlier save is dropped, or it could start after this editing
    // session and act on a different secret.
    pendingSecretSaveFollowUp_.reset();
    setEditingSecret(std::nullopt);
    setPrefilledSecretEnvironmentName(std::move(environmentName));
    setShowSecretEditor(true);
}

void AppStore::beginEditingSecret(const ManagedSecret& secret)
{
    pendingSecretSaveFollowUp_.reset();
    setEditingSecret(secret);
    setPrefilledSecretEnvironmentName(std::nullopt);
    setShowSecretEditor(true);
}

void AppStore::saveSecret(SecretDraft draft)
{
    const std::string key = SecretNames::normalized(draft.name);
    // Noted now, because the value is moved into the work lambda below and the draft can no longer
    // be asked.
    const bool valueTyped = !draft.value.empty();
    // A save without a value has to be allowed by the draft; otherwise the call ends here without
    // a message.
    if (key.empty() || (!draft.allowEmptyValue && !valueTyped))
        return;
    if (!SecretNames::isValidVariableName(key)) {
        setWorkspaceError(SecretNames::invalidVariableNameMessage(key));
        return;
    }
    // The record is built while the draft still holds its value, since savedRecord uses it to tell
    // a new value from a metadata edit. The existing record is found by the normalized name
    // without regard to case.
    const ManagedSecret record =
        savedRecord(draft, key, firstNamed(managedSecrets_, key), environment_.runtime.wallNow());
    struct Saved {
        ManagedSecret stored;
        SecretInventory inventory;
    };
    perform({.clears = Clears::error, .priority = TaskPriority::userInitiated, .document = secretsDocument()},
            [environment = environment_, key, value = std::move(draft.value), record] {
                // The value goes in before the metadata, so if the keyring refuses it the work
                // stops and no record claims a fresh rotation.
                if (!value.empty())
                    KeychainSecretStore().save(key, value);
                ManagedSecret stored = StoreServices::vault(environment).upsert(record);
                // The inventory is read after both writes, so the lists that replace the old ones
                // already contain this secret.
                return Saved{std::move(stored), readSecretInventory(environment)};
            },
            [this, key, valueTyped, followUp = draft.followUp](Saved saved) {
                applySecretInventory(std::move(saved.inventory.names), std::move(saved.inventory.secrets));
                setSelectedSecretID(saved.stored.id);
                // saveOnly is stored as no follow-up, which lets continuePendingSecretSaveFollowUp
                // return at once.
                pendingSecretSaveFollowUp_ =
                    followUp == SecretSaveFollowUp::saveOnly ? std::nullopt : std::optional(followUp);
                setShowSecretEditor(false);
                setEditingSecret(std::nullopt);
                setPrefilledSecretEnvironmentName(std::nullopt);
                if (valueTyped) {
                    markSecretSuppliedInPreviews(key);
                    setWorkspaceNotice(key + inKeyringWords(" saved to macOS Keychain."));
                    recordActivity("Secret stored securely", key + std::string(dot) + "value hidden", "key.fill");
                } else {
                    setWorkspaceNotice(key + " metadata updated.");
                    recordActivity("Secret metadata updated", key + std::string(dot) + "value hidden", "key.fill");
                }
                refreshKeyUsage();
                // Projects are synced only for a new value; a change to the metadata alone leaves
                // the value they use as it was.
                if (valueTyped)
                    syncProjectsUsingSecret(key);
                // Scheduling reminders is an operation of its own, started after the save has been
                // reported, so trouble with notifications does not turn a completed save into a
                // failed one.
                perform({.clears = Clears::nothing},
                        [environment = environment_, stored = saved.stored] {
                            return StoreServices::reminders(environment).schedule(stored);
                        },
                        [this](SecretNotificationPermission permission) { setSecretNotificationPermission(permission); });
            });
}

void AppStore::continuePendingSecretSaveFollowUp()
{
    if (!pendingSecretSaveFollowUp_)
        return;
    const SecretSaveFollowUp followUp = *pendingSecretSaveFollowUp_;
    // Cleared before anything else happens, so the follow-up runs at most once, even when the
    // secret is no longer found below.
    pendingSecretSaveFollowUp_.reset();
    // saveSecret selects the secret it has stored, which is how the follow-up finds it again, now
    // with the merged metadata.
    const auto secret = firstWithID(managedSecrets_, selectedSecretID_);
    if (!secret)
        return;
    switch (followUp) {
    case SecretSaveFollowUp::saveOnly:
        break;
    case SecretSaveFollowUp::mcpServer:
        beginAttachingSecret(*secret);
        break;
    case SecretSaveFollowUp::project:
        beginAttachingSecretToProject(*secret);
        break;
    }
}

// -- Deletion -----------------------------------------------------------------

void AppStore::requestDeleteSecret(const ManagedSecret& secret)
{
    setPendingSecretDeletion(secret);
    setShowDeleteSecretWarning(true);
}

void AppStore::deleteSecret(const std::string& name)
{
    // The record and the selection are looked up before the work starts, because the lists applied
    // afterwards no longer contain the secret. The id is needed for its reminders.
    const auto deleted = firstNamed(managedSecrets_, name);
    const auto selected = selectedSecret();
    const bool deletesSelection = selected && selected->environmentName == name;
    struct Deleted {
        SecretInventory inventory;
        std::vector<ManagedProject> projects;
    };
    perform({.clears = Clears::nothing, .priority = TaskPriority::userInitiated, .document = secretsDocument()},
            [environment = environment_, name, id = deleted ? std::optional(deleted->id) : std::nullopt] {
                KeychainSecretStore().remove(name);
                StoreServices::vault(environment).deleteMetadata(name);
                // Projects keep their bindings here and the servers' bindings are not touched.
                // detachAndDeleteSecret is the way to remove those as well.
                auto projects = withdrawSecretFromProjects(environment, name, SecretWithdrawal::keepBindings);
                auto inventory = readSecretInventory(environment);
                removeReminders(environment, id);
                return Deleted{std::move(inventory), std::move(projects)};
            },
            [this, name, deletesSelection](Deleted deleted) {
                applySecretInventory(std::move(deleted.inventory.names), std::move(deleted.inventory.secrets));
                // The new selection is read from the renewed list, so this must follow
                // applySecretInventory. With no secrets left it becomes empty.
                if (deletesSelection)
                    setSelectedSecretID(firstID(managedSecrets_));
                if (editingSecret_ && editingSecret_->environmentName == name)
                    setEditingSecret(std::nullopt);
                setPendingSecretDeletion(std::nullopt);
                setShowDeleteSecretWarning(false);
                setWorkspaceNotice(name + inKeyringWords(" removed from macOS Keychain."));
                recordActivity("API key removed", name + inKeyringWords(" deleted from Keychain"), "trash");
                refreshKeyUsage();
                applyProjects(std::move(deleted.projects));
            });
}

void AppStore::detachAndDeleteSecret(const ManagedSecret& secret)
{
    const std::string name = secret.environmentName;
    struct Detached {
        SecretInventory inventory;
        std::vector<ManagedProject> projects;
    };
    // Shared by the failure and the success path, so the warning closes whichever way the work
    // ends.
    const auto closeWarning = [this] {
        setPendingSecretDeletion(std::nullopt);
        setShowDeleteSecretWarning(false);
    };
    perform(
        {.busy = Field::isWorkspaceBusy,
         .priority = TaskPriority::userInitiated,
         .document = secretsDocument(),
         .onFailure =
             [this, closeWarning](const std::string& message) {
                 closeWarning();
                 setWorkspaceError(message);
             }},
        [environment = environment_, name, id = secret.id] {
            // Uses are removed before the key itself. If the servers or projects cannot be
            // updated, the work stops with the value still in the keyring, and whatever is still
            // bound to it goes on finding it.
            StoreServices::workspace(environment).updateServers([&](CanonicalWorkspaceService::ServerList servers) {
                for (auto& server : servers)
                    removeSecretFromServer(server, name);
                return servers;
            });
            auto projects = withdrawSecretFromProjects(environment, name, SecretWithdrawal::removeBindings);
            KeychainSecretStore().remove(name);
            StoreServices::vault(environment).deleteMetadata(name);
            // Read only after the value and its metadata are gone; an earlier reading would bring
            // the deleted secret back into the lists.
            auto inventory = readSecretInventory(environment);
            // Gone at once rather than at the next reconciliation.
            removeReminders(environment, id);
            return Detached{std::move(inventory), std::move(projects)};
        },
        [this, name, id = secret.id, closeWarning](Detached detached) {
            closeWarning();
            applySecretInventory(std::move(detached.inventory.names), std::move(detached.inventory.secrets));
            // The selection is compared now, not when the work began, so a secret the user picked
            // in the meantime stays selected.
            if (selectedSecretID_ == id)
                setSelectedSecretID(firstID(managedSecrets_));
            applyProjects(std::move(detached.projects));
            const std::string notice = name + " detached everywhere and removed.";
            setWorkspaceNotice(notice);
            recordActivity("API key detached and removed", notice, "trash");
            refreshAfterServerBindingsChanged();
        });
}

// -- Checks -------------------------------------------------------------------

void AppStore::validateSecret(const ManagedSecret& secret)
{
    // Cleared even when the store is busy and the check does not start.
    setWorkspaceError(std::nullopt);
    struct Checked {
        ProviderKeyValidationResult result;
        SecretInventory inventory;
    };
    perform({.busy = Field::isWorkspaceBusy,
             .clears = Clears::nothing,
             .priority = TaskPriority::userInitiated,
             .document = secretsDocument()},
            [environment = environment_, name = secret.environmentName, provider = secret.provider,
             now = environment_.runtime.wallNow()] {
                const auto value = KeychainSecretStore().value(name);
                // The local check also takes the case of no stored value. If it finds a problem,
                // its result is the one recorded and the provider is not asked.
                const auto local = SecretFormatCheck::localValidationResult(value, provider);
                ProviderKeyValidationResult result{local.status, local.message, std::nullopt};
                // The provider is asked only about a value that exists and has passed the local
                // check. Its answer then replaces the local one, message included.
                if (local.status == SecretValidationStatus::valid && value)
                    result = ProviderKeyValidationService().validate(provider, *value);
                StoreServices::vault(environment).updateMetadata(name, [&](ManagedSecret& stored) {
                    stored.validationStatus = result.status;
                    stored.validationMessage = result.message;
                    stored.lastValidatedAt = now;
                    // A provider that reports no expiry leaves the stored date alone, so a date
                    // entered by the user is not wiped by a check.
                    if (result.expiresAt)
                        stored.expiresAt = result.expiresAt;
                });
                return Checked{std::move(result), readSecretInventory(environment)};
            },
            [this, name = secret.environmentName](Checked checked) {
                applySecretInventory(std::move(checked.inventory.names), std::move(checked.inventory.secrets));
                // The check may have changed the expiry date, so the reminders are brought into
                // line with the renewed list.
                reconcileReminders(managedSecrets_);
                setWorkspaceNotice(name + ": " + checked.result.message);
                const bool valid = checked.result.status == SecretValidationStatus::valid;
                recordActivity("API key checked", name + std::string(dot) + std::string(rawValue(checked.result.status)),
                               valid ? "checkmark.seal.fill" : "exclamationmark.triangle.fill");
            });
}

void AppStore::allowSecret(const std::string& name, const std::string& clientName)
{
    const std::string key = SecretNames::normalized(name);
    // The client name is settled before the work starts, so the stored entry, the preview to
    // update and the notice use the same one.
    const std::string client = clientName == "Windsurf" ? "Devin Desktop" : clientName;
    if (key.empty())
        return;
    perform({.clears = Clears::error, .priority = TaskPriority::userInitiated, .document = secretsDocument()},
            [environment = environment_, key, client, names = storedSecretNames_] {
                const auto vault = StoreServices::vault(environment);
                vault.updateMetadata(key, [&](ManagedSecret& secret) {
                    const auto aliases = clientNameAliases(client);
                    // An entry under one of the client's aliases already grants access. Comparing
                    // each entry with each alias keeps the client from being added under a second
                    // name.
                    const bool allowed = std::any_of(
                        secret.allowedClients.begin(), secret.allowedClients.end(), [&](const std::string& entry) {
                            return std::any_of(aliases.begin(), aliases.end(), [&](const std::string& alias) {
                                return Text::equalsIgnoringCase(entry, alias);
                            });
                        });
                    if (allowed)
                        return;
                    secret.allowedClients.push_back(client);
                    std::sort(secret.allowedClients.begin(), secret.allowedClients.end());
                });
                return vault.loadMerged(names);
            },
            [this, key, client](std::vector<ManagedSecret> secrets) {
                setManagedSecrets(std::move(secrets));
                // Permission is given per client, so only the preview of this client is changed.
                // The generic preview can show different clients and is touched only when it shows
                // this one.
                if (client == "OpenAI Codex")
                    setCodexPreview(allowingInPreview(codexPreview_, key));
                else if (client == "Claude Desktop")
                    setClaudePreview(allowingInPreview(claudePreview_, key));
                else if (client == "Claude Code")
                    setClaudeCodePreview(allowingInPreview(claudeCodePreview_, key));
                else if (genericClientPreview_ && genericClientPreview_->clientName == client)
                    setGenericClientPreview(allowingInPreview(genericClientPreview_, key));
                setWorkspaceNotice(key + " is now available to " + client + ".");
                recordActivity("API key access updated", key + " available to " + client, "checkmark.shield.fill");
            });
}

bool AppStore::showsAnyPreview() const
{
    return showCodexPreview_ || showClaudePreview_ || showClaudeCodePreview_ || showGenericClientPreview_;
}

void AppStore::markSecretSuppliedInPreviews(const std::string& name)
{
    // Unlike a permission, a supplied value helps whichever client needs it, so the name is struck
    // from the missing list of the four previews.
    setCodexPreview(supplyingInPreview(codexPreview_, name));
    setClaudePreview(supplyingInPreview(claudePreview_, name));
    setClaudeCodePreview(supplyingInPreview(claudeCodePreview_, name));
    setGenericClientPreview(supplyingInPreview(genericClientPreview_, name));
}

void AppStore::repairKeychainWorkerAccess()
{
    perform({.busy = Field::isWorkspaceBusy, .clears = Clears::errorAndNotice, .priority = TaskPriority::userInitiated},
            [] {
                // Reading every item shows the keyring answers; there are
                // no access lists to re-apply on this platform.
                return KeychainSecretStore().repairAccess();
            },
            [this](std::size_t) { setWorkspaceNotice(inKeyringWords("No existing Keychain items needed repair.")); });
}

} // namespace velmo
