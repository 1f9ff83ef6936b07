#include "store/SecurityAuditTexts.h"

#include "platform/PlatformTerms.h"

namespace velmo::SecurityAuditTexts {
namespace {

std::string counted(std::size_t count, std::string_view noun)
{
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

} // namespace

// A scan that read nothing, or could not read a file, found nothing only
// because it did not look.
bool isClean(const SecurityAuditReport& report)
{
    return report.findings.empty() && report.warnings.empty() && report.scannedFileCount >= 1;
}

// The audit's own counts keep their nouns plural for every number, one
// included; only the fix's sentence below agrees with its count.
std::string activityTitle(const SecurityAuditReport& report)
{
    if (isClean(report))
        return "Security audit clean";
    return "Security audit found " + std::to_string(report.findings.size()) + " plaintext credentials";
}

std::string activityDetail(const SecurityAuditReport& report)
{
    if (isClean(report))
        return "No plaintext credentials in " + std::to_string(report.scannedFileCount) + " scanned config files";
    return PlatformTerms::localize("Across " + std::to_string(report.affectedFileCount()) +
                                   " config files \u00B7 fix moves values into Keychain");
}

std::string activitySymbol(const SecurityAuditReport& report)
{
    return isClean(report) ? "checkmark.shield.fill" : "exclamationmark.shield.fill";
}

std::string progressDetail(const SecurityAuditReport& report)
{
    if (isClean(report))
        return "No plaintext credentials in " + std::to_string(report.scannedFileCount) + " config files";
    return std::to_string(report.findings.size()) + " plaintext credentials across " +
           std::to_string(report.affectedFileCount()) + " config files";
}

std::string fixIncompleteError(std::string_view clientName, const std::vector<std::string>& findings)
{
    std::string names;
    for (const auto& finding : findings)
        names += (names.empty() ? "" : ", ") + finding;
    return std::string(clientName) + " still holds " + counted(findings.size(), "plaintext credential") +
           " the fix could not move: " + names + ". Open How to Fix on the Security Audit page to remove " +
           (findings.size() == 1 ? "it" : "them") + " by hand.";
}

} // namespace velmo::SecurityAuditTexts
