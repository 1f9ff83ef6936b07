#include "store/AppStore.h"

#include "adapters/ClientConfigurationAdapter.h"
#include "discovery/MCPDiscoveryService.h"
#include "platform/PlatformTerms.h"
#include "secrets/SecurityAuditService.h"
#include "store/AppStoreOperation.h"

#include <memory>

namespace velmo {
namespace {

// Clean needs evidence: a file was read and nothing got in the way. A scan
// that read nothing, or could not read a file, found nothing only because
// it did not look.
bool isClean(const SecurityAuditReport& report)
{
    return report.findings.empty() && report.warnings.empty() && report.scannedFileCount >= 1;
}

} // namespace

void AppStore::runSecurityAudit(bool announce, bool force)
{
    if (!force && isAuditing_)
        return;
    startSecurityAudit(announce);
}

void AppStore::refreshSecurityAuditAfterFix()
{
    setAuditReport(std::nullopt);
    startSecurityAudit(false);
}

// Each start is a new generation: a report that comes back after a newer
// start is dropped, and the newer run owns isAuditing.
void AppStore::startSecurityAudit(bool announce)
{
    setIsAuditing(true);
    const auto descriptors = MCPDiscoveryService::clientDescriptors(environment_.home, environment_.systemRoot);
    perform(
        {.busy = std::nullopt, .clears = Clears::nothing, .priority = TaskPriority::utility,
         .generation = &securityAuditGeneration_,
         .onFailure =
             [this](const std::string& message) {
                 setIsAuditing(false);
                 setWorkspaceError(message);
             }},
        [home = environment_.home, descriptors] { return SecurityAuditService(home).audit(descriptors); },
        [this, announce](SecurityAuditReport report) { applySecurityAudit(std::move(report), announce); });
}

void AppStore::applySecurityAudit(SecurityAuditReport report, bool announce)
{
    const bool hadReport = auditReport_.has_value();
    const auto previousFindings = hadReport ? auditReport_->findings.size() : 0;
    const bool clean = isClean(report);
    const auto findings = report.findings.size();
    const auto scannedFiles = report.scannedFileCount;
    const auto affectedFiles = report.affectedFileCount();
    setAuditReport(std::move(report));
    setIsAuditing(false);
    if (!announce && hadReport && findings == previousFindings)
        return;
    if (clean)
        recordActivity("Security audit clean",
                       "No plaintext credentials in " + std::to_string(scannedFiles) + " scanned config files",
                       "checkmark.shield.fill");
    else
        recordActivity("Security audit found " + std::to_string(findings) + " plaintext credentials",
                       PlatformTerms::localize("Across " + std::to_string(affectedFiles) +
                                               " config files \u00B7 fix moves values into Keychain"),
                       "exclamationmark.shield.fill");
}

void AppStore::beginAuditFix(const std::string& clientName)
{
    // The preview opens only once the import succeeded, and only while the
    // store exists; it reads securityFixClientName to build the fix.
    const auto afterImport = [this, clientName, lifetime = std::weak_ptr<char>(lifetime_)](
                                 std::function<void()> preview) -> std::function<void()> {
        return [this, clientName, lifetime, preview = std::move(preview)] {
            if (lifetime.expired())
                return;
            setSecurityFixClientName(clientName);
            preview();
        };
    };
    if (clientName == "OpenAI Codex")
        return importCodexConfiguration(afterImport([this] { prepareCodexPreview(); }));
    if (clientName == "Claude Desktop")
        return importClaudeConfiguration(afterImport([this] { prepareClaudePreview(); }));
    if (clientName == "Claude Code")
        return importClaudeCodeConfiguration(afterImport([this] { prepareClaudeCodePreview(); }));
    std::shared_ptr<const ClientConfigurationAdapter> adapter =
        genericAdapter(clientName, environment_.home, environment_.workspaceRoot);
    if (adapter)
        importGenericClient(std::move(adapter), afterImport([this, clientName] { previewClient(clientName); }));
}

} // namespace velmo
