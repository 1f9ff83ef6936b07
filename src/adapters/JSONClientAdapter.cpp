/*
 * Imports servers from a JSON client file into the workspace, and previews the file as a
 * deployment would leave it. Both paths cut the servers member out of the text through a scan and
 * leave the interpretation of its entries to MCPJSONServerCodec, steered by definition_. Importing
 * changes the workspace through its merge; previewing only builds the proposed text and doesn't
 * write the client file. The two public previews share makePreview and differ in one flag, which
 * is passed on to the deployment plan.
 */
#include "adapters/JSONClientAdapter.h"

#include "adapters/ClientAdapterError.h"
#include "adapters/ClientFileJSON.h"
#include "adapters/JSONTopLevelSectionRewriter.h"
#include "platform/FileIO.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <exception>
#include <future>

namespace velmo {

using nlohmann::json;

JSONClientAdapter::JSONClientAdapter(Definition definition, std::filesystem::path configurationURL,
                                     RoutingModeStore routingStore)
    : definition_(std::move(definition)), configurationURL_(std::move(configurationURL)),
      routingStore_(std::move(routingStore)) {}

// The scan must come from this same text. A lookup that yields nothing is reported as a malformed
// file, so callers always get a value.
json JSONClientAdapter::serversMember(std::string_view text, const JSONSpanScan& scan) const {
    std::optional<json> servers = ClientFileJSON::serversMember(text, scan, configurationSectionName(), clientName());
    if (!servers)
        throw ClientAdapterError(ClientAdapterError::Case::malformedConfiguration, clientName());
    return std::move(*servers);
}

// A missing file is an error here, while makePreview treats it as empty. Secrets found in the
// entries go back to the caller in the result.
ClientImportResult JSONClientAdapter::importConfiguration(const CanonicalWorkspaceService& workspace,
                                                          const MCPJSONServerCodec::ExistingSecretLookup& existingSecret) const {
    std::optional<std::string> text = FileIO::readTextIfExists(configurationURL_);
    if (!text)
        throw ClientAdapterError(ClientAdapterError::Case::configurationNotFound, clientName());
    json servers = serversMember(*text, ClientFileJSON::scan(*text, configurationSectionName(), clientName()));
    MCPParsedConfiguration parsed = MCPJSONServerCodec::parse(servers, definition_.dialect, existingSecret);

    // Launcher entries are resolved against the workspace's servers as they stand before the merge
    // below changes them.
    MCPJSONServerCodec::LauncherResolution resolution =
        MCPJSONServerCodec::resolveManagedLauncherServers(parsed.servers, clientName(), workspace.loadServers());
    // Merging comes before summary() so that the summary covers the imported servers. The imported
    // count is the size of the list handed to the merge; conflicts are not subtracted.
    std::vector<ConfigurationConflict> conflicts = workspace.mergeImportedServers(resolution.servers, clientName());
    return ClientImportResult{
        .summary = workspace.summary(),
        .importedServerCount = static_cast<std::int64_t>(resolution.servers.size()),
        .secrets = std::move(parsed.secrets),
        .conflicts = std::move(conflicts),
        .orphanedLauncherNames = std::move(resolution.orphanedLauncherNames),
    };
}

ClientDeploymentPreview JSONClientAdapter::previewDeployment(const CanonicalWorkspaceService& workspace,
                                                             const EntryCommands& commands) const {
    return makePreview(workspace, commands, false);
}

ClientDeploymentPreview JSONClientAdapter::previewSecurityFixDeployment(const CanonicalWorkspaceService& workspace,
                                                                        const EntryCommands& commands) const {
    return makePreview(workspace, commands, true);
}

ClientDeploymentPreview JSONClientAdapter::makePreview(const CanonicalWorkspaceService& workspace,
                                                       const EntryCommands& commands,
                                                       bool includeExistingClientServers) const {
    // The flag decides which failure surfaces first when both the workspace and the client file
    // are unreadable: the workspace's by default, the file's when readsFileBeforeWorkspace is set.
    std::optional<std::vector<CanonicalMCPServer>> servers;
    if (!definition_.readsFileBeforeWorkspace)
        servers = MCPJSONServerCodec::deployableServers(workspace);

    // Only a missing file reads as empty: a file that cannot be read, or is
    // not UTF-8, is refused rather than replaced by a new document.
    std::string originalText = FileIO::readIfExists(configurationURL_).value_or("");
    // Checking the text, hashing and scanning each read the whole file,
    // which runs to megabytes for Claude Code: they run side by side. Text
    // that is not UTF-8 is refused as such, whatever the scan made of it.
    std::future<bool> isText =
        std::async(std::launch::async, [&originalText] { return FileIO::isValidUTF8(originalText); });
    // Both tasks hold originalText by reference. It is declared before the futures, whose
    // destructors wait for their tasks, so an early throw can't leave a task reading a destroyed
    // string.
    std::future<std::string> originalHash =
        std::async(std::launch::async, [&originalText] { return hash(originalText); });
    // Scanned once: the servers member is read from the scan and replaced
    // through it.
    std::optional<JSONSpanScan> scan;
    json existing = json::object();
    std::exception_ptr unreadable;
    try {
        // For a missing or empty file the scan stays unset and existing stays {}, which later
        // picks the rewriter call without a scan.
        if (!originalText.empty()) {
            scan = ClientFileJSON::scan(originalText, configurationSectionName(), clientName());
            existing = serversMember(originalText, *scan);
        }
    } catch (...) {
        // Kept until isText is known: a bad byte that also breaks the scan is then reported as an
        // encoding error.
        unreadable = std::current_exception();
    }
    if (!isText.get())
        throw FileIO::notUTF8Text(configurationURL_);
    if (unreadable)
        std::rethrow_exception(unreadable);
    if (!servers)
        servers = MCPJSONServerCodec::deployableServers(workspace);

    // plan.section replaces the whole servers member, so an existing entry survives only if the
    // plan carries it over.
    MCPJSONServerCodec::DeploymentPlan plan = MCPJSONServerCodec::deploymentPlan(
        clientName(), *servers, existing, includeExistingClientServers, routingStore_, definition_.planRules, commands);

    ClientDeploymentPreview preview;
    preview.clientName = clientName();
    preview.targetURL = configurationURL_;
    // Hash of the bytes as read; a missing file gets the same hash as an empty one.
    preview.originalHash = originalHash.get();
    preview.proposedText =
        scan ? JSONTopLevelSectionRewriter::replacingObject(configurationSectionName(), plan.section, originalText, *scan)
             : JSONTopLevelSectionRewriter::replacingObject(configurationSectionName(), plan.section, originalText);
    // Moved only now, because the hash task, the scan and the rewriter all needed the text in
    // place.
    preview.originalText = std::move(originalText);
    preview.deployedServerCount = plan.deployedServerCount;
    preview.preservedServerCount = plan.preservedServerCount;
    preview.overwrittenServerNames = std::move(plan.overwrittenServerNames);
    preview.skippedServerNames = std::move(plan.skippedServerNames);
    preview.removedServerNames = std::move(plan.removedServerNames);
    preview.keychainSecretNames = std::move(plan.keychainSecretNames);
    preview.externalEnvironmentSecretNames = std::move(plan.externalEnvironmentSecretNames);
    preview.configurationSectionName = configurationSectionName();
    preview.restartRequired = restartRequired();
    return preview;
}

} // namespace velmo
