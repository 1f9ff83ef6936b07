/*
 * Takes the app's wiring out of the imported clients' configurations, one client after another.
 * The first method collects the names, ejectNext() handles one and calls itself again from either
 * outcome, and finishEject() reports once none is left. A shared run object carries the lists
 * between these asynchronous steps, so a failure at one client does not keep the rest from their
 * turn. The ejecting and busy flags stay raised from the start until the end of the run.
 */
#include "store/AppStore.h"

#include "adapters/ClientConfigurationAdapter.h"
#include "adapters/ClientSyncMetadataService.h"
#include "platform/PlatformTerms.h"
#include "platform/Text.h"
#include "platform/UserFacingError.h"
#include "store/AppStoreOperation.h"
#include "store/ClientSyncTexts.h"
#include "workspace/CanonicalWorkspaceService.h"

namespace velmo {

// One eject: the imported clients still to go, in code-point order, and
// what became of those done.
struct AppStore::EjectRun {
    // Each step removes one name, which is what brings the chain to its end; the name then goes
    // into one of the two lists below.
    std::vector<std::string> pending;
    std::vector<std::string> restored;
    std::vector<std::string> failed; // "<client>: <why>"
};

void AppStore::ejectFromAllClients()
{
    // During a running eject a second request returns before refusedWhileBusy() is even asked.
    if (isEjecting_ || refusedWhileBusy())
        return;
    setIsEjecting(true);
    setIsWorkspaceBusy(true);
    auto run = std::make_shared<EjectRun>();
    // managedSyncClients is ordered by code point already.
    for (const auto& name : managedSyncClients()) {
        // If no client is imported the list stays empty, and the run goes straight to its closing
        // message that nothing needed restoring.
        if (isClientImported(name))
            run->pending.push_back(name);
    }
    ejectNext(std::move(run));
}

void AppStore::ejectNext(std::shared_ptr<EjectRun> run)
{
    if (run->pending.empty())
        return finishEject(*run);
    // Copied, because erasing the first element would invalidate a reference to it.
    const auto name = run->pending.front();
    run->pending.erase(run->pending.begin());
    // These copies are made on the main executor and captured by value, so the background work
    // does not reach into the store.
    const auto workspace = workspaceService();
    const auto metadata = syncMetadata();
    const bool isCodex = name == CanonicalWorkspaceService::codexClientName;
    const auto adapter = jsonClientAdapter(name);
    // The clients go one after the other, each on the records' lane; the
    // busy flag is held by the eject as a whole.
    perform(
        {.clears = Clears::nothing, .priority = TaskPriority::userInitiated, .document = clientSyncDocument(),
         .onFailure =
             [this, run, name](const std::string& why) {
                 // A failure is noted with its reason and the run goes on with the next client,
                 // just as after a success.
                 run->failed.push_back(name + ": " + why);
                 ejectNext(run);
             }},
        [workspace, metadata, adapter, isCodex, name] {
            std::filesystem::path configuration;
            if (isCodex) {
                configuration = workspace.codexConfigurationURL();
                workspace.unwireCodex(configuration);
            } else if (adapter) {
                configuration = adapter->configurationURL();
                adapter->unwire(workspace);
            } else {
                // Throwing sends an unsupported client through onFailure, so it is named among the
                // failures instead of vanishing from the result.
                throw UserFacingError("The operation is not supported for " + name + ".");
            }
            // Recorded only after the unwiring has returned: if that throws, no record says the
            // client was unwired.
            return metadata.recordUnwired(name, configuration, 0);
        },
        [this, run, name](ClientSyncRecord record) {
            auto records = clientSyncRecords_;
            // Replaces a record the client already has; a plain insert would keep the old one.
            records.insert_or_assign(name, std::move(record));
            setClientSyncRecords(std::move(records));
            auto restart = clientsNeedingRestart_;
            restart.insert(name);
            setClientsNeedingRestart(std::move(restart));
            run->restored.push_back(name);
            ejectNext(run);
        });
}

void AppStore::finishEject(const EjectRun& run)
{
    setIsEjecting(false);
    auto sentence = run.restored.empty() ? std::string("No connected clients needed restoring.")
                                         : "Restored original configs for " + Text::joined(run.restored, ", ") + ".";
    // One failure makes the whole outcome an error, yet the restored clients are still named. With
    // A restored and B failed, the text begins "Restored original configs for A." and continues
    // with B. Each branch also clears the other kind of message, so that an old notice does not
    // stand beside a new error.
    if (!run.failed.empty()) {
        sentence += " " + ClientSyncTexts::notRestoredSentence(run.failed);
        setWorkspaceError(sentence);
        setWorkspaceNotice(std::nullopt);
    } else {
        sentence += PlatformTerms::localize(" Client configurations were verified. Restart clients before removing "
                                            "Velmo. Local backups and Keychain credentials are retained.");
        setWorkspaceNotice(sentence);
        setWorkspaceError(std::nullopt);
    }
    // The steps replace records but leave the rows alone, so the rows are brought up to date once,
    // here.
    applyClientSyncState();
    recordActivity("Ejected from managed clients",
                   run.restored.empty() ? std::string("No client configs needed restoring.")
                                        : "Restored: " + Text::joined(run.restored, ", "),
                   "rectangle.portrait.and.arrow.right");
    setIsEjecting(false);
    // Lowered last, when messages, rows and activity are in place, so that work held back by the
    // flag does not start before them.
    setIsWorkspaceBusy(false);
}

} // namespace velmo
