/*
 * Gathers a text report about the workspace and saves it where the user chooses. The work runs in
 * three stages: routed calls are counted in the background, the rest is collected and rendered on
 * the main executor, and the answer of a save dialog leads to the write. The store's fields are
 * read only in the main stages, so they need no lock.
 */
#include "store/AppStore.h"

#include "platform/FileIO.h"
#include "platform/PlatformTerms.h"
#include "router/RoutedActivityLog.h"
#include "router/RouterDebugLog.h"
#include "secrets/DiagnosticsReport.h"
#include "store/AppStoreContinuation.h"
#include "store/DiagnosticsInput.h"
#include "store/FileDialogs.h"
#include "workspace/RawValueEnum.h"

namespace velmo {
namespace {

constexpr std::string_view proposedFileName = "velmo-diagnostics.txt";

// The braces fill the line by position, so their order must follow the order of its fields.
DiagnosticsReport::Input::ServerLine serverLine(const MCPServer& server)
{
    return {server.name, server.transport, std::string(rawValue(server.health)), server.startupMilliseconds,
            server.isDiscovered};
}

} // namespace

std::vector<std::string> AppStore::diagnosticsKeyStates() const
{
    return DiagnosticsInput::keyStateLines(managedSecrets_, storedSecretNames_, environment_.runtime.wallNow());
}

void AppStore::exportDiagnostics()
{
    // Copied into the background work, which therefore does not touch the store.
    const RoutedActivityLog routedCalls(environment_.workspaceRoot);
    // Only the number of entries returned under the limit comes back to the main executor, not the
    // entries themselves.
    continueInBackground(
        TaskPriority::utility, [routedCalls] { return routedCalls.recentEntries(diagnosticsRoutedCallLimit).size(); },
        [this](auto counted) {
            DiagnosticsReport::Input input;
            input.appVersion = environment_.appVersion;
            input.osVersion = PlatformTerms::operatingSystemName();
            for (const auto& server : visibleServers())
                input.serverSummaries.push_back(serverLine(server));
            for (const auto& client : clients_) {
                // The lookup tries a client's aliases, so a row shown as "Devin Desktop" finds a
                // time recorded under "Windsurf". Without a recorded success the line carries no
                // time at all, which differs from an empty text.
                const auto synced = lastSuccessfulSync(client.name);
                input.clientSummaries.push_back(
                    {client.name, std::string(rawValue(client.state)), std::string(rawValue(client.syncState)),
                     synced ? std::optional(DiagnosticsInput::syncTimeText(*synced)) : std::nullopt});
            }
            input.keyCount = static_cast<std::int64_t>(managedSecrets_.size());
            input.keyStates = diagnosticsKeyStates();
            // Without an audit report both audit fields keep the defaults of the input.
            if (auditReport_) {
                input.auditFindingCount = static_cast<std::int64_t>(auditReport_->findings.size());
                input.auditScannedFiles = auditReport_->scannedFileCount;
            }
            if (contextSavings_)
                input.savingsSummary = DiagnosticsInput::savingsSentence(*contextSavings_);
            // A failed count is reported as 0 and does not stop the export.
            input.routedCallCount = counted.isSuccess() ? static_cast<std::int64_t>(counted.value()) : 0;
            input.routerDebugEvents = RouterDebugLog(environment_.workspaceRoot).recentLines(diagnosticsDebugLineLimit);
            // Takes entries from the front and stops at the end of the list or at the limit,
            // whichever comes first: 3 entries under a limit of 10 give 3 lines.
            for (std::size_t index = 0; index < activity_.size() && index < diagnosticsActivityLimit; ++index)
                input.recentActivity.push_back(activity_[index].title + " \u00B7 " + activity_[index].detail);

            // Fixed before the dialog opens: what changes meanwhile is not in it.
            auto report = DiagnosticsReport::text(input, environment_.runtime.wallNow());
            // The user may answer much later, so this callback needs its own lifetime check; the
            // one in continuation() covers only the step that opens the dialog. It is mutable so
            // that the finished report can be moved out rather than copied.
            environment_.fileDialogs.present(
                {.kind = FileDialogRequest::Kind::save, .title = "Export Diagnostics", .buttonTitle = "Export",
                 .suggestedFileName = std::string(proposedFileName), .allowedExtensions = {"txt"}, .startFolder = std::nullopt},
                [this, lifetime = std::weak_ptr<char>(lifetime_), report = std::move(report)](auto chosen) mutable {
                    if (!lifetime.expired())
                        saveDiagnostics(std::move(report), std::move(chosen));
                });
        });
}

void AppStore::saveDiagnostics(std::string report, std::optional<std::filesystem::path> chosen)
{
    // No path means no file was chosen: nothing is written and no message appears.
    if (!chosen)
        return;
    try {
        // Private from the start: the report names the user's servers,
        // clients and secrets.
        FileIO::writeAtomically(*chosen, report, 0600);
    } catch (const std::exception& error) {
        // Returning here keeps the notice and the activity entry for files that were really
        // written.
        setWorkspaceError(error.what());
        return;
    }
    // The messages carry the last part of the path alone: "/tmp/out/report.txt" is shown as
    // "report.txt".
    const auto fileName = chosen->filename().string();
    setWorkspaceNotice("Diagnostics exported to " + fileName + ". It contains no secret values.");
    recordActivity("Diagnostics exported", "Redacted workspace snapshot \u00B7 " + fileName, "stethoscope");
}

} // namespace velmo
