/*
 * Follows secrets through saving, checking, granting to clients and deleting, in two groups: one
 * that needs just the metadata vault and server files, and one that also uses a private keyring. A
 * secret lives in two places, its value in the keyring and its record in the vault, and the tests
 * check that both change together or in the intended order. Store calls queue background jobs, so
 * the state before the queue runs is often checked as well as the state after. Project files
 * receive copies of values, which is why the deletion tests read them too.
 */
#include "StoreKeyringTest.h"

#include "platform/FileIO.h"
#include "secrets/KeychainSecretStore.h"
#include "secrets/SecretVaultService.h"
#include "store/Preferences.h"
#include "workspace/CanonicalWorkspaceService.h"

namespace velmo {
namespace {

using testing::readFile;
using testing::writeFile;

// -- Without the keyring: metadata and usage only ------------------------------

class StoreSecretMetadataTest : public StoreTest {
protected:
    // The store and the services built here meet in this folder, so each side sees what the other
    // has written.
    std::filesystem::path root() const { return home.path() / ".corvane"; }
    // A new service for each call reads the vault from disk, independent of what the store has in
    // memory.
    SecretVaultService vault() const { return SecretVaultService(root()); }

    // Returns the record as the vault stored it. There is no keyring value behind it, which is
    // enough for tests about client access.
    ManagedSecret storedRecord(const std::string& name)
    {
        ManagedSecretFields fields;
        fields.environmentName = name;
        return vault().upsert(ManagedSecret(std::move(fields)));
    }

    // Passing no keyring names leaves the records that the vault itself holds. The name is
    // compared exactly, so a record stored in the wrong case counts as missing.
    std::optional<ManagedSecret> recordNamed(const std::string& name) const
    {
        for (const auto& secret : vault().loadMerged({})) {
            if (secret.environmentName == name)
                return secret;
        }
        return std::nullopt;
    }
};

TEST_F(StoreSecretMetadataTest, AllowingAClientUpdatesTheVaultAndClearsTheOpenPreviewsFlag)
{
    storedRecord("STRIPE_KEY");
    ClientDeploymentPreview preview;
    preview.clientName = "Claude Desktop";
    // The flag is in lower case and has a neighbour, so the checks show that the allowed name is
    // matched in any case and that other flagged names survive.
    preview.disallowedKeychainSecretNames = {"stripe_key", "OTHER_KEY"};
    store->setClaudePreview(preview);
    ClientDeploymentPreview generic;
    generic.clientName = "Visual Studio Code";
    generic.disallowedKeychainSecretNames = {"STRIPE_KEY"};
    store->setGenericClientPreview(generic);

    store->allowSecret(" stripe_key ", "Claude Desktop");
    // Nothing is waiting on the main queue yet: the previews and the notice change after the
    // background job has written the vault.
    EXPECT_EQ(fakes.runtime.pendingMainJobCount(), 0u);
    fakes.runtime.runUntilIdle();

    EXPECT_EQ(recordNamed("STRIPE_KEY")->allowedClients, std::vector<std::string>{"Claude Desktop"});
    EXPECT_EQ(store->claudePreview()->disallowedKeychainSecretNames, std::vector<std::string>{"OTHER_KEY"});
    EXPECT_EQ(store->genericClientPreview()->disallowedKeychainSecretNames, std::vector<std::string>{"STRIPE_KEY"})
        << "another client's preview keeps its flag";
    EXPECT_EQ(store->workspaceNotice(), "STRIPE_KEY is now available to Claude Desktop.");
    EXPECT_EQ(store->activity().front().title, "API key access updated");
    EXPECT_EQ(store->activity().front().detail, "STRIPE_KEY available to Claude Desktop");
    EXPECT_EQ(store->activity().front().symbol, "checkmark.shield.fill");

    // Windsurf is Devin Desktop; a client already listed in any case is not
    // listed twice, and the notice is written all the same.
    store->allowSecret("STRIPE_KEY", "Windsurf");
    fakes.runtime.runUntilIdle();
    // The list already holds Devin Desktop from the Windsurf call, so this one adds nothing. The
    // notice repeats the client's name as passed, in lower case.
    store->allowSecret("STRIPE_KEY", "devin desktop");
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(recordNamed("STRIPE_KEY")->allowedClients,
              (std::vector<std::string>{"Claude Desktop", "Devin Desktop"}));
    EXPECT_EQ(store->workspaceNotice(), "STRIPE_KEY is now available to devin desktop.");
}

TEST_F(StoreSecretMetadataTest, KeyUsageListsEachBindingByServerNameThenVariable)
{
    auto server = [](std::string name, std::vector<CanonicalSecretBinding> bindings,
                     std::vector<std::string> references = {}) {
        CanonicalMCPServer definition;
        definition.name = std::move(name);
        definition.secretBindings = std::move(bindings);
        definition.secretReferences = std::move(references);
        return definition;
    };
    // Alpha lists SECOND before FIRST and is saved after beta, so the expected order can come only
    // from sorting, by server and then by variable. The lower-case key of gamma lands in a
    // separate entry of the map.
    CanonicalWorkspaceService(root(), home.path())
        .saveServers({server("beta", {{"API_KEY", "TOKEN"}}),
                      server("Alpha", {{"API_KEY", "SECOND"}, {"API_KEY", "FIRST"}}),
                      server("gamma", {{"api_key", "TOKEN"}}, {"BARE_KEY"})});

    store->refreshKeyUsage();
    fakes.runtime.runUntilIdle();

    std::vector<std::string> listed;
    for (const auto& usage : store->keyUsageByName().at("API_KEY"))
        listed.push_back(usage.serverName + " " + usage.environmentName);
    EXPECT_EQ(listed, (std::vector<std::string>{"Alpha FIRST", "Alpha SECOND", "beta TOKEN"}));
    EXPECT_EQ(store->keyUsageByName().at("api_key").size(), 1u) << "keyed exactly as stored";
    // A reference without a binding counts as a use too, with the name serving as both key and
    // variable.
    EXPECT_EQ(store->keyUsageByName().at("BARE_KEY").front().environmentName, "BARE_KEY");

    ManagedSecretFields fields;
    fields.environmentName = "API_KEY";
    EXPECT_EQ(store->usageSummary(ManagedSecret(fields)), "3 servers");
}

TEST_F(StoreSecretMetadataTest, UnreadableServersUseNoSecret)
{
    // Old usage is planted so that an empty map afterwards proves it was cleared. A server file
    // that cannot be parsed must not leave stale uses on show, and this refresh does not raise an
    // error for it.
    store->setKeyUsageByName({{"API_KEY", {SecretServerUsage{}}}});
    writeFile(root() / "servers/broken.json", "{not json");
    store->refreshKeyUsage();
    fakes.runtime.runUntilIdle();
    EXPECT_TRUE(store->keyUsageByName().empty());
    EXPECT_EQ(store->workspaceError(), std::nullopt);
}

// -- With the private keyring -------------------------------------------------

TEST_F(StoreKeyringTest, SavingStoresUnderTheNormalisedNameAwayFromTheMainExecutor)
{
    const std::string key = uniqueKey("STORE_SAVE");
    store->beginAddingSecret(std::nullopt);
    // The draft's name has blanks around it and is in lower case, while every check below uses the
    // plain upper-case key. The test therefore fails if the raw text reaches the keyring or the
    // vault.
    store->saveSecret(draft("  " + Text::lowercased(key) + " ", "sk-value-1234567"));

    // Nothing has reached the keyring yet: that happens in the background.
    EXPECT_EQ(KeychainSecretStore().value(key), std::nullopt);
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 1u);
    // The editor stays open until the job reports success, so a failed save does not take the
    // user's input with it.
    EXPECT_TRUE(store->showSecretEditor());
    fakes.runtime.runUntilIdle();

    EXPECT_EQ(KeychainSecretStore().value(key), "sk-value-1234567");
    const auto saved = secretNamed(key);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->source, SecretSource::manual);
    // The times can be compared exactly because the runtime's clock is a fake one that stands
    // still unless a test advances it.
    EXPECT_EQ(saved->lastRotatedAt, fakes.runtime.wallNow());
    EXPECT_EQ(store->selectedSecretID(), saved->id);
    EXPECT_TRUE(store->keychainContains(key));
    EXPECT_FALSE(store->showSecretEditor());
    EXPECT_EQ(store->workspaceNotice(), key + " saved to system keyring.");
    EXPECT_EQ(store->activity().front().title, "Secret stored securely");
    EXPECT_EQ(store->activity().front().detail, key + " \u00B7 value hidden");
    EXPECT_EQ(store->activity().front().symbol, "key.fill");
}

TEST_F(StoreKeyringTest, AMetadataOnlySaveKeepsTheValueTheCheckAndTheRotation)
{
    const std::string key = uniqueKey("STORE_META");
    store->saveSecret(draft(key, "first-value-123456"));
    fakes.runtime.runUntilIdle();
    const auto rotatedAt = secretNamed(key)->lastRotatedAt;
    // Writes a check result straight into the vault, as if the key had been validated earlier. The
    // refresh that follows is needed so that the store works from this record.
    SecretVaultService(root()).updateMetadata(key, [](ManagedSecret& secret) {
        secret.validationStatus = SecretValidationStatus::valid;
        secret.validationMessage = "Checked.";
    });
    store->refreshSecretNames();
    fakes.runtime.runUntilIdle();

    auto metadata = draft(key, "");
    // An empty value is normally refused. With this flag it means that the value in the keyring is
    // to be left as it is and just the record updated.
    metadata.allowEmptyValue = true;
    metadata.owner = "  Platform team ";
    metadata.allowedClients = {"Cursor", "Claude Code"};
    // Moving the clock makes a wrongly renewed rotation time visible; without the hour, the old
    // and new times would be equal and the check would prove nothing.
    fakes.runtime.advance(std::chrono::hours(1));
    store->saveSecret(metadata);
    fakes.runtime.runUntilIdle();

    const auto saved = secretNamed(key);
    EXPECT_EQ(KeychainSecretStore().value(key), "first-value-123456");
    EXPECT_EQ(saved->validationStatus, SecretValidationStatus::valid);
    EXPECT_EQ(saved->validationMessage, "Checked.");
    EXPECT_EQ(saved->lastRotatedAt, rotatedAt);
    EXPECT_EQ(saved->owner, "Platform team");
    // The clients were given as Cursor, then Claude Code, and come back sorted, so the order of
    // picking them does not alter the record.
    EXPECT_EQ(saved->allowedClients, (std::vector<std::string>{"Claude Code", "Cursor"}));
    EXPECT_EQ(store->workspaceNotice(), key + " metadata updated.");
    EXPECT_EQ(store->activity().front().title, "Secret metadata updated");
}

TEST_F(StoreKeyringTest, ASaveThatCannotBeStoredStopsAtOnceOrKeepsTheEditorOpen)
{
    store->beginAddingSecret(std::string("1KEY"));
    // The name is upper-cased before it is checked, so the error says 1KEY although the draft said
    // 1key. The refusal comes before anything is queued.
    store->saveSecret(draft("1key", "value-1234567890"));
    EXPECT_EQ(store->workspaceError(), "1KEY is not a valid environment variable name.");
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 0u);
    EXPECT_EQ(KeychainSecretStore().value("1KEY"), std::nullopt);

    // The old error is cleared so that it cannot be mistaken for one raised by a later step of
    // this test.
    store->setWorkspaceError(std::nullopt);
    store->saveSecret(draft(uniqueKey("STORE_EMPTY"), ""));
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 0u) << "an empty value without allowEmptyValue";

    // The vault cannot be written: the error shows and the editor stays.
    std::filesystem::create_directories(root() / "api-keys.json");
    const std::string key = uniqueKey("STORE_VAULT");
    // A folder now stands where the vault's file belongs, so writing the record fails. The value
    // goes to the keyring before that, which is why it is still there at the end although the save
    // as a whole reports an error.
    store->saveSecret(draft(key, "value-1234567890"));
    fakes.runtime.runUntilIdle();
    EXPECT_TRUE(store->showSecretEditor());
    EXPECT_TRUE(store->workspaceError().has_value());
    EXPECT_EQ(store->workspaceNotice(), std::nullopt);
    EXPECT_EQ(KeychainSecretStore().value(key), "value-1234567890") << "the value stored first stays";
}

TEST_F(StoreKeyringTest, TheFollowUpOpensItsSheetOnceTheEditorHasGone)
{
    const std::string key = uniqueKey("STORE_FOLLOW");
    auto toServer = draft(key, "value-1234567890");
    // The follow-up is remembered when the save succeeds but not acted on. It waits for a separate
    // call, so that the attachment sheet does not open while the editor is still closing.
    toServer.followUp = SecretSaveFollowUp::mcpServer;
    store->saveSecret(toServer);
    fakes.runtime.runUntilIdle();
    EXPECT_FALSE(store->showSecretAttachment());

    store->continuePendingSecretSaveFollowUp();
    EXPECT_TRUE(store->showSecretAttachment());
    // The sheet is opened for the secret just saved, so the user does not have to pick it again.
    EXPECT_EQ(store->attachingSecret()->environmentName, key);

    // Opening the editor again drops a follow-up left from an earlier save.
    store->setShowSecretAttachment(false);
    auto toProject = draft(key, "value-1234567890");
    toProject.followUp = SecretSaveFollowUp::project;
    store->saveSecret(toProject);
    fakes.runtime.runUntilIdle();
    // Starting a new secret clears the project follow-up. Without that, closing this second editor
    // would open a sheet for the earlier key.
    store->beginAddingSecret(std::nullopt);
    store->continuePendingSecretSaveFollowUp();
    EXPECT_FALSE(store->showProjectAttachment());
    EXPECT_FALSE(store->showSecretAttachment());
}

TEST_F(StoreKeyringTest, DeletingAlwaysAsksFirstThenRemovesTheItemAndTheValueFromProjects)
{
    const std::string key = uniqueKey("STORE_DELETE");
    saveValue(key, "delete-me-123456");
    const auto project = projectFolder("app");
    attachToProject(key, project, "API_KEY");
    // The value has to be in the project's file at this point; otherwise its absence at the end
    // would prove nothing.
    ASSERT_NE(readFile(project / ".env").find("delete-me-123456"), std::string::npos);

    const auto secret = *secretNamed(key);
    // The request just records which secret is meant and raises the warning. The value remains
    // until the deletion itself is called.
    store->requestDeleteSecret(secret);
    fakes.runtime.runUntilIdle();
    EXPECT_TRUE(store->showDeleteSecretWarning()) << "asked also for a key used by nothing but a project";
    EXPECT_EQ(store->pendingSecretDeletion()->id, secret.id);
    EXPECT_EQ(KeychainSecretStore().value(key), "delete-me-123456");

    // The secret is selected so that the check below shows the selection moving off an item that
    // no longer exists.
    store->setSelectedSecretID(secret.id);
    store->deleteSecret(key);
    EXPECT_EQ(KeychainSecretStore().value(key), "delete-me-123456") << "removed in the background only";
    fakes.runtime.runUntilIdle();

    EXPECT_EQ(KeychainSecretStore().value(key), std::nullopt);
    EXPECT_FALSE(secretNamed(key));
    EXPECT_FALSE(store->showDeleteSecretWarning());
    EXPECT_EQ(store->pendingSecretDeletion(), std::nullopt);
    EXPECT_NE(store->selectedSecretID(), secret.id);
    EXPECT_EQ(store->workspaceNotice(), key + " removed from system keyring.");
    EXPECT_EQ(store->activity().front().title, "API key removed");
    EXPECT_EQ(store->activity().front().detail, key + " deleted from keyring");
    // The project keeps the binding, so it says what is missing, but the
    // value has left its file.
    EXPECT_EQ(readFile(project / ".env").find("delete-me-123456"), std::string::npos);
    const auto stored = projectAt(project);
    // Deleting alone leaves the project's binding in place, unlike detaching and deleting, which
    // removes it. The project can then report the missing key by name.
    ASSERT_EQ(stored.keyBindings.size(), 1u);
    EXPECT_EQ(stored.lastSyncStatus, ProjectSyncStatus::missingKey);
    EXPECT_EQ(stored.lastSyncMessage, "Missing " + key + " in system keyring.");
    EXPECT_EQ(store->projectUsageByName().at(key).front().status, ProjectSyncStatus::missingKey);
}

TEST_F(StoreKeyringTest, DetachAndDeleteTakesTheSecretOutOfServersProjectsAndTheKeyring)
{
    // The three keys play different parts: one is removed, one must survive in the same server,
    // and one is never saved, so the project has a missing key throughout.
    const std::string key = uniqueKey("STORE_DETACH");
    const std::string other = uniqueKey("STORE_KEEP");
    const std::string absent = uniqueKey("STORE_ABSENT");
    saveValue(key, "detach-me-123456");
    saveValue(other, "keep-me-1234567");
    CanonicalMCPServer server;
    server.name = "search";
    // The secret's bindings stand first and last with the others between them, so both must be
    // found and the order of the remaining two kept.
    server.secretBindings = {{key, "VAR"}, {other, "OTHER"}, {other, "SHARED"}, {key, "SHARED_ALSO"}};
    // VAR goes because its binding goes, and the lower-case entry goes because it names the secret
    // itself. OTHER is still provided by a binding, and UNRELATED has nothing to do with the
    // secret, so those two stay in order.
    server.secretReferences = {"VAR", Text::lowercased(key), "OTHER", "UNRELATED"};
    CanonicalWorkspaceService(root(), home.path()).saveServers({server});
    const auto project = projectFolder("app");
    attachToProject(key, project, "API_KEY");
    // The absent key is attached second. The file already holds the first value, and the check
    // below makes sure that this failed sync did not strip it.
    attachToProject(absent, project, "MISSING_ONE");
    ASSERT_NE(readFile(project / ".env").find("detach-me-123456"), std::string::npos)
        << "a missing key leaves the file as it was";

    // The busy flag is set by hand to show that the call is dropped at once. It has to be cleared
    // again, or the real call below would be dropped as well.
    store->setIsWorkspaceBusy(true);
    store->detachAndDeleteSecret(*secretNamed(key));
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 0u) << "nothing while the store is busy";
    store->setIsWorkspaceBusy(false);

    store->detachAndDeleteSecret(*secretNamed(key));
    fakes.runtime.runUntilIdle();

    const auto saved = CanonicalWorkspaceService(root(), home.path()).loadServers().front();
    EXPECT_EQ(saved.secretBindings, (std::vector<CanonicalSecretBinding>{{other, "OTHER"}, {other, "SHARED"}}));
    EXPECT_EQ(saved.secretReferences, (std::vector<std::string>{"OTHER", "UNRELATED"}));
    EXPECT_EQ(readFile(project / ".env").find("detach-me-123456"), std::string::npos);
    const auto stored = projectAt(project);
    // The binding left over belongs to the absent key, so the project still reports a missing key,
    // though no longer because of the deleted one.
    ASSERT_EQ(stored.keyBindings.size(), 1u);
    EXPECT_EQ(stored.keyBindings.front().keychainName, absent);
    EXPECT_EQ(stored.lastSyncStatus, ProjectSyncStatus::missingKey);
    EXPECT_EQ(KeychainSecretStore().value(key), std::nullopt);
    EXPECT_FALSE(secretNamed(key));
    EXPECT_FALSE(store->isWorkspaceBusy());
    EXPECT_FALSE(store->showDeleteSecretWarning());
    EXPECT_EQ(store->workspaceNotice(), key + " detached everywhere and removed.");
    EXPECT_EQ(store->activity().front().title, "API key detached and removed");
    // The usage map has to lose the key as well, or the deleted secret would still appear to be in
    // use.
    EXPECT_FALSE(store->projectUsageByName().contains(key));
}

TEST_F(StoreKeyringTest, ValidationRecordsTheLocalOrLiveResult)
{
    const std::string missing = uniqueKey("STORE_CHECK_MISSING");
    ManagedSecretFields fields;
    fields.environmentName = missing;
    // A vault record without a keyring value is the state being tested: the check has to record
    // the result in the vault, so the record must exist first.
    SecretVaultService(root()).upsert(ManagedSecret(fields));
    store->validateSecret(ManagedSecret(fields));
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->workspaceNotice(), missing + ": No value found in system keyring.");
    EXPECT_EQ(store->activity().front().title, "API key checked");
    EXPECT_EQ(store->activity().front().detail, missing + " \u00B7 Missing value");
    EXPECT_EQ(store->activity().front().symbol, "exclamationmark.triangle.fill");
    EXPECT_EQ(secretNamed(missing)->validationStatus, SecretValidationStatus::missing);
    // The time of the check is recorded even when there was no value to check.
    EXPECT_EQ(secretNamed(missing)->lastValidatedAt, fakes.runtime.wallNow());

    // A custom key passes the local check; its provider has nothing to ask.
    const std::string custom = uniqueKey("STORE_CHECK_CUSTOM");
    // A custom key has no provider to ask, so the local check alone decides and the test needs no
    // network. Passing it is enough for the valid status.
    saveValue(custom, "custom-value-1234");
    store->validateSecret(*secretNamed(custom));
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->workspaceNotice(),
              custom + ": Value passes local checks. This provider has no non-billable validation endpoint.");
    EXPECT_EQ(store->activity().front().symbol, "checkmark.seal.fill");
    EXPECT_EQ(secretNamed(custom)->validationStatus, SecretValidationStatus::valid);

    // The order inside the call shows here: the old error is cleared first, and the busy state is
    // looked at afterwards, so the message goes although no job is queued.
    store->setWorkspaceError(std::string("earlier"));
    store->setIsWorkspaceBusy(true);
    store->validateSecret(*secretNamed(custom));
    EXPECT_EQ(store->workspaceError(), std::nullopt) << "cleared even though the check does not start";
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 0u);
}

TEST_F(StoreKeyringTest, RepairingFindsNothingToRepairInTheKeyring)
{
    // The old notice has to disappear when the repair starts, not when it ends, so that it cannot
    // be read as the result.
    store->setWorkspaceNotice(std::string("earlier"));
    store->repairKeychainWorkerAccess();
    EXPECT_TRUE(store->isWorkspaceBusy());
    EXPECT_EQ(store->workspaceNotice(), std::nullopt);
    // The repair ends with a notice rather than an error when there is nothing to do, and it
    // releases the busy flag, without which later changes would be dropped.
    fakes.runtime.runUntilIdle();
    EXPECT_FALSE(store->isWorkspaceBusy());
    EXPECT_EQ(store->workspaceNotice(), "No existing keyring items needed repair.");
    EXPECT_EQ(store->workspaceError(), std::nullopt);
}

TEST_F(StoreKeyringTest, TheFirstRefreshSelectsTheFirstSecretAndLaterOnesKeepTheChoice)
{
    const std::string key = uniqueKey("STORE_REFRESH");
    // The value is saved past the store, so the vault has no record of it. The refresh has to
    // combine both sources and mark the secret as known from the keyring alone.
    KeychainSecretStore().save(key, "refresh-value-1234");
    store->refreshSecretNames();
    fakes.runtime.runUntilIdle();
    ASSERT_FALSE(store->managedSecrets().empty());
    // Nothing was selected before, so the first refresh picks the first entry of the list, which
    // need not be the key saved here.
    EXPECT_EQ(store->selectedSecretID(), store->managedSecrets().front().id);
    EXPECT_EQ(secretNamed(key)->source, SecretSource::keychainOnly);
    EXPECT_TRUE(store->keychainContains(Text::lowercased(key)));

    // The id belongs to no secret in the list. The refresh keeps it all the same, because a
    // selection once made is not checked against the list or replaced.
    const UUID chosen = UUID::generate();
    store->setSelectedSecretID(chosen);
    store->refreshSecretNames();
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->selectedSecretID(), chosen);
}

TEST_F(StoreKeyringTest, TheStartsListingArrivesAndLaterRefreshesListTheKeyringAgain)
{
    const std::string before = uniqueKey("STORE_START");
    // This value must be in the keyring before the start, because the listing made during the
    // start is what should deliver it.
    KeychainSecretStore().save(before, "start-value-1234");
    // The preference is set before the store is rebuilt and started, so that the new store finds
    // onboarding already completed.
    fakes.preferences.setBool(PreferenceKeys::onboardingCompleted, true);
    rebuildStore();
    store->start();
    fakes.runtime.runUntilIdle();
    EXPECT_TRUE(store->keychainContains(before));
    ASSERT_TRUE(secretNamed(before));
    EXPECT_EQ(secretNamed(before)->source, SecretSource::keychainOnly);

    // The start's listing is used once: a later refresh asks the keyring.
    const std::string after = uniqueKey("STORE_AFTER_START");
    // This key is missing from the listing made at the start. If a refresh used that listing
    // again, the new key would not show up; the last check makes sure that the earlier one is
    // still listed too.
    KeychainSecretStore().save(after, "after-value-1234");
    store->refreshSecretNames();
    fakes.runtime.runUntilIdle();
    EXPECT_TRUE(store->keychainContains(after));
    EXPECT_TRUE(store->keychainContains(before));
}

} // namespace
} // namespace velmo
