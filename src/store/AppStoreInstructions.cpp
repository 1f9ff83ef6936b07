/*
 * Moves instructions between the canonical document and the clients' files: load, save, import
 * from a client, write to a client and restore a backup. Each operation builds its service from a
 * copied environment inside the work function, and its callbacks change the shown state. The
 * writing operations share one set of options, and each ends a success with refreshInstructions,
 * so the shown text and targets come from what is stored.
 */
#include "store/AppStore.h"

#include "adapters/ClientAdapterError.h"
#include "platform/FileIO.h"
#include "store/AppStoreOperation.h"
#include "store/StoreServices.h"

namespace velmo {

// Every writing operation here names the same document and busy field, so they share one lane and
// one busy mark.
AppStore::OperationOptions AppStore::instructionActionOptions() const
{
    return {.busy = Field::isInstructionsBusy,
            .clears = Clears::nothing,
            .priority = TaskPriority::userInitiated,
            .document = environment_.workspaceRoot / "instructions"};
}

void AppStore::refreshInstructions()
{
    // Names no busy field or document, unlike the writes, so a refresh does not show the
    // instructions as busy.
    perform({.clears = Clears::nothing},
            [environment = environment_] { return StoreServices::instructions(environment).loadState(); },
            [this](InstructionSyncState state) {
                setCanonicalInstructions(std::move(state.canonicalContent));
                setInstructionTargets(std::move(state.targets));
            });
}

void AppStore::saveCanonicalInstructions(const std::string& text)
{
    perform(instructionActionOptions(),
            [environment = environment_, text] {
                StoreServices::instructions(environment).saveCanonical(text);
                // Only gives the completion a value to receive; a failed save throws instead.
                return true;
            },
            [this](bool) {
                recordActivity("Instructions saved", "Canonical document updated in the local workspace",
                               "doc.text.fill");
                refreshInstructions();
            });
}

void AppStore::adoptInstructionTarget(const InstructionTarget& target)
{
    perform(instructionActionOptions(),
            [environment = environment_, target] {
                // A file that is there but cannot be read says why in its
                // own words; only a missing one has nothing to import.
                const auto text = FileIO::readTextIfExists(target.url);
                // Thrown before saveCanonical, so a missing client file leaves the canonical
                // document as it was. An empty file does count as text and is imported.
                if (!text)
                    throw ClientAdapterError(ClientAdapterError::Case::configurationNotFound, target.clientName);
                StoreServices::instructions(environment).saveCanonical(*text);
                return *text;
            },
            [this, target](std::string) {
                setWorkspaceNotice(target.fileLabel + " from " + target.clientName +
                                   " is now the canonical instructions document.");
                recordActivity("Instructions adopted from " + target.clientName, target.displayPath,
                               "square.and.arrow.down.fill");
                refreshInstructions();
            });
}

void AppStore::applyInstructions(const InstructionTarget& target)
{
    // A copy of the shared options, so the failure handler set here applies to this operation
    // alone.
    auto options = instructionActionOptions();
    // The review sheet closes once the write is over, whatever came of it.
    options.onFailure = [this](const std::string& message) {
        setInstructionApplyTarget(std::nullopt);
        setWorkspaceError(message);
    };
    perform(std::move(options),
            [environment = environment_, target] {
                // A value means the previous file was backed up; without one the notice leaves the
                // backup out.
                return StoreServices::instructions(environment).applyCanonical(target).has_value();
            },
            [this, target](bool backedUp) {
                setInstructionApplyTarget(std::nullopt);
                const std::string written = target.fileLabel + " written to " + target.clientName + ".";
                setWorkspaceNotice(backedUp ? written + " The previous file was backed up first." : written);
                recordActivity("Instructions synced to " + target.clientName, target.displayPath,
                               "checkmark.circle.fill");
                refreshInstructions();
            });
}

void AppStore::restoreInstructionBackup(const InstructionTarget& target)
{
    perform(instructionActionOptions(),
            [environment = environment_, target] {
                // Only the file name of the restored backup is passed on, for the notice and the
                // activity entry.
                return StoreServices::instructions(environment).restoreLatestBackup(target).filename().string();
            },
            [this, target](std::string backupName) {
                setWorkspaceNotice("Restored " + backupName + " to " + target.clientName + ".");
                recordActivity(target.clientName + " instructions restored", backupName,
                               "arrow.counterclockwise.circle.fill");
                // The client's file has changed but the canonical text has not, so the target
                // states have to be read again.
                refreshInstructions();
            });
}

} // namespace velmo
