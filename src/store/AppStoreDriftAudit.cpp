/*
 * Keeps the store's view of which client configurations were changed outside the app. An audit
 * reads the sync records and the changed names in one background job, publishes both, and then
 * starts a second job that works out the differences. Activity entries are written only after that
 * second job, and only for names the previous audit had not found. The lookups at the end treat
 * the aliases of a client as one client.
 */
#include "store/AppStore.h"

#include "adapters/ClientSyncMetadataService.h"
#include "platform/Text.h"
#include "store/AppStoreContinuation.h"

#include <algorithm>
#include <iterator>

namespace velmo {
namespace {

// What one audit job brings back, so that records and changed names are published together.
struct AuditedRecords {
    ClientSyncRecords records;
    std::set<std::string> changed;
};

// Tries the names in turn until one fits: "Windsurf" is tried as "Devin Desktop" and then as
// "Windsurf", while a client without aliases is tried once.
bool anyAlias(std::string_view clientName, const std::function<bool(const std::string&)>& matches)
{
    const auto aliases = AppStore::clientNameAliases(clientName);
    return std::any_of(aliases.begin(), aliases.end(), matches);
}

} // namespace

void AppStore::refreshClientSyncMetadata()
{
    const auto metadata = syncMetadata();
    perform(
        {.clears = Clears::nothing, .priority = TaskPriority::utility,
         // An unreadable record file counts as no records, without a word.
         .onFailure = [this](const std::string&) {
             // With no records, applyClientSyncState() still marks externally changed clients as
             // drifted and leaves the other rows as they are.
             setClientSyncRecords({});
             applyClientSyncState();
         }},
        [metadata] { return metadata.load(); },
        [this](ClientSyncRecords records) {
            setClientSyncRecords(std::move(records));
            applyClientSyncState();
        });
}

void AppStore::auditClientConfigurationChanges()
{
    const auto metadata = syncMetadata();
    // The job names the sync records' document, as each eject step does, so that the two take
    // turns on its lane.
    perform(
        {.clears = Clears::nothing, .priority = TaskPriority::utility, .document = clientSyncDocument(),
         // The next audit tries again; an audit never reports.
         .onFailure = [](const std::string&) {}},
        [metadata] {
            // Missing baselines are adopted first, so that the load and the comparison that follow
            // both see them.
            metadata.adoptMissingBaselines();
            auto records = metadata.load();
            return AuditedRecords{std::move(records), metadata.externallyChangedClients()};
        },
        [this](AuditedRecords audited) {
            std::set<std::string> newlyChanged;
            // Must come before the setter below replaces the previous set. If A and B were changed
            // before and B and C are now, the difference is C, and only C gets an activity entry.
            // The algorithm needs both ranges sorted.
            std::set_difference(audited.changed.begin(), audited.changed.end(), externallyChangedClients_.begin(),
                                externallyChangedClients_.end(), std::inserter(newlyChanged, newlyChanged.end()));
            setClientSyncRecords(std::move(audited.records));
            // Passed without a move, because the same set is still needed for the diffs.
            setExternallyChangedClients(audited.changed);
            // Reads both fields just set, so it follows both setters; a changed name wins over
            // whatever its record says.
            applyClientSyncState();
            publishDriftDiffs(std::move(audited.changed), std::move(newlyChanged));
        });
}

void AppStore::publishDriftDiffs(std::set<std::string> changed, std::set<std::string> newlyChanged)
{
    // Copied on the main executor, so that the background job does not read clientSyncRecords_
    // while the store may replace it.
    std::map<std::string, std::vector<std::string>> deployed;
    for (const auto& [name, record] : clientSyncRecords_)
        deployed[name] = record.deployedServerNames;
    continueInBackground(
        TaskPriority::utility,
        [changed = std::move(changed), deployed = std::move(deployed), home = environment_.home] {
            ClientDriftDiffs diffs;
            for (const auto& name : changed) {
                const auto names = deployed.find(name);
                // A changed client without a record is compared against an empty list of deployed
                // servers.
                auto diff = ClientDriftDiff::compute(name, names == deployed.end() ? std::vector<std::string>{} : names->second,
                                                     home);
                // A diff without detail is left out of the map, which is why the activity text
                // below has a general sentence to fall back on.
                if (diff.hasDetail())
                    diffs.emplace(name, std::move(diff));
            }
            return diffs;
        },
        [this, newlyChanged = std::move(newlyChanged)](auto computed) {
            // If the computation fails, the diffs already shown stay.
            if (!computed.isSuccess())
                return;
            setClientDriftDiffs(std::move(computed.value()));
            for (const auto& name : newlyChanged) {
                const auto diff = clientDriftDiffs_.find(name);
                const auto detail = diff != clientDriftDiffs_.end() ? diff->second.summary() + ". Review before syncing again."
                                                                    : name + " changed outside Velmo. Review before syncing again.";
                recordActivity("External configuration change detected", detail,
                               "exclamationmark.arrow.triangle.2.circlepath");
            }
        });
}

std::optional<Dates::TimePoint> AppStore::lastSuccessfulSync(std::string_view clientName) const
{
    for (const auto& alias : clientNameAliases(clientName)) {
        // The first alias with a record decides, even if that record holds no successful sync. An
        // empty result therefore means either no record or no success in the one found.
        if (const auto record = clientSyncRecords_.find(alias); record != clientSyncRecords_.end())
            return record->second.lastSuccessfulSyncAt;
    }
    return std::nullopt;
}

std::optional<std::string> AppStore::driftSummary(std::string_view clientName) const
{
    // Walks the whole map because names are compared without regard to case, which a lookup by key
    // would not do. A changed client whose diff had no detail yields nothing here.
    for (const auto& [name, diff] : clientDriftDiffs_) {
        if (anyAlias(clientName, [&name](const std::string& alias) { return Text::equalsIgnoringCase(name, alias); }))
            return diff.summary();
    }
    return std::nullopt;
}

// Also decides which clients an eject includes, so a change to this match changes which
// configurations are restored.
bool AppStore::isClientImported(std::string_view clientName) const
{
    const auto& imported = workspaceSummary_.importedClients;
    return std::any_of(imported.begin(), imported.end(), [clientName](const std::string& name) {
        return anyAlias(clientName, [&name](const std::string& alias) { return Text::equalsIgnoringCase(name, alias); });
    });
}

} // namespace velmo
