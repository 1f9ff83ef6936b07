#include "store/AppStore.h"

#include "adapters/ClientConfigurationAdapter.h"
#include "discovery/MCPDiscoveryService.h"
#include "secrets/SecurityAuditService.h"
#include "store/AppStoreOperation.h"
#include "store/SecurityAuditTexts.h"

#include <functional>
#include <memory>

namespace velmo {
namespace {

// The audit of the files a discovery scan just read takes them, and the
// scan's clients, as the scan found them.
std::function<SecurityAuditReport()> securityAudit(const std::filesystem::path& home,
                                                   const std::filesystem::path& systemRoot,
                                                   std::shared_ptr<const ClientFileReads> scanned)
{
    if (scanned)
        return [home, scanned = std::move(scanned)] {
            return SecurityAuditService(home).audit(scanned->descriptors(), scanned.get());
        };
    return [home, descriptors = MCPDiscoveryService::clientDescriptors(home, systemRoot)] {
        return SecurityAuditService(home).audit(descriptors);
    };
}

} // namespace

void AppStore::runSecurityAudit(bool announce, bool force, std::shared_ptr<const ClientFileReads> scanned)
{
    if (!force && isAuditing_)
        return;
    startSecurityAudit(announce, std::move(scanned));
}

void AppStore::refreshSecurityAuditAfterFix()
{
    setAuditReport(std::nullopt);
    startSecurityAudit(false);
}

// Each start is a new generation: a report that comes back after a newer
// start is dropped, and the newer run owns isAuditing.
void AppStore::startSecurityAudit(bool announce, std::shared_ptr<const ClientFileReads> scanned)
{
    setIsAuditing(true);
    perform(
        {.busy = std::nullopt, .clears = Clears::nothing, .priority = TaskPriority::utility,
         .generation = &securityAuditGeneration_,
         .onFailure =
             [this](const std::string& message) {
                 setIsAuditing(false);
                 setWorkspaceError(message);
             }},
        securityAudit(environment_.home, environment_.systemRoot, std::move(scanned)),
        [this, announce](SecurityAuditReport report) { applySecurityAudit(std::move(report), announce); });
}

void AppStore::applySecurityAudit(SecurityAuditReport report, bool announce)
{
    // Shown as "Scanned 9:30", so it is the store's time of day, not the
    // audit's own clock.
    report.completedAt = environment_.runtime.wallNow();
    const bool hadReport = auditReport_.has_value();
    const auto previousFindings = hadReport ? auditReport_->findings.size() : 0;
    const auto findings = report.findings.size();
    auto title = SecurityAuditTexts::activityTitle(report);
    auto detail = SecurityAuditTexts::activityDetail(report);
    auto symbol = SecurityAuditTexts::activitySymbol(report);
    setAuditReport(std::move(report));
    setIsAuditing(false);
    if (!announce && hadReport && findings == previousFindings)
        return;
    recordActivity(std::move(title), std::move(detail), std::move(symbol));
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
