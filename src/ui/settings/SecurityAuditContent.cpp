/*
 * Works out the texts, grouping and animation timing of the security audit page as plain functions
 * over a report, with no Qt types and no state. Findings are first gathered by client, and the
 * group functions then work on the result. The notes and the header depend only on which findings
 * the report holds.
 */
#include "ui/settings/SecurityAuditContent.h"

#include "platform/DateText.h"
#include "platform/PlatformTerms.h"
#include "platform/Text.h"

#include <algorithm>

namespace velmo::SecurityAuditContent {
namespace {

// Asked with true for the Review Fix note and with false for the manual one, so a mixed report
// gets both notes and a report without findings gets neither.
bool anyFinding(const SecurityAuditReport& report, bool autoFix) {
    return std::ranges::any_of(report.findings,
                               [autoFix](const SecurityAuditFinding& f) { return f.autoFixSupported == autoFix; });
}

} // namespace

std::vector<ClientGroup> findingsByClient(const std::vector<SecurityAuditFinding>& findings) {
    std::vector<ClientGroup> groups;
    for (const SecurityAuditFinding& finding : findings) {
        // The match is exact, so "Cursor" and "cursor" become two groups even though the sort
        // below ignores case.
        auto group = std::ranges::find(groups, finding.clientName, &ClientGroup::clientName);
        // The iterator must be taken anew from insert, because adding to the vector may move its
        // elements and make the old one invalid.
        if (group == groups.end()) group = groups.insert(groups.end(), ClientGroup{finding.clientName, {}});
        group->findings.push_back(finding);
    }
    std::ranges::stable_sort(groups, [](const ClientGroup& a, const ClientGroup& b) {
        return Text::localizedCaseInsensitiveCompare(a.clientName, b.clientName) < 0;
    });
    return groups;
}

HeaderSummary headerSummary(const std::optional<SecurityAuditReport>& report) {
    // No report yet and a report without findings share this neutral line; callers that must tell
    // them apart need another check.
    if (!report || report->findings.empty())
        return {"Plaintext credentials in client config files are easier to expose", "lock.shield", false};
    // The nouns stay plural for every count, one finding in one file included.
    return {std::to_string(report->findings.size()) + " plaintext credentials across " +
                std::to_string(report->affectedFileCount()) + " config files",
            "exclamationmark.shield.fill", true};
}

std::string credentialCount(std::size_t count) { return Text::counted(count, "credential", "credentials"); }

bool cleanStateWarns(const SecurityAuditReport& report) {
    return !report.warnings.empty() || report.scannedFileCount < 1;
}

std::string cleanStateScanLine(const SecurityAuditReport& report) {
    // The counts are joined in first, so localize gets the finished sentence.
    return PlatformTerms::localize("Scanned " + std::to_string(report.scannedFileCount) + " config files across " +
                                   std::to_string(report.scannedClientCount) + " clients. Managed secrets stay in macOS Keychain.");
}

std::optional<std::string> reviewFixNote(const SecurityAuditReport& report) {
    if (!anyFinding(report, true)) return std::nullopt;
    return PlatformTerms::localize(
        "Review Fix copies supported keys into macOS Keychain, explains the security outcome, and shows optional "
        "redacted technical details. A restore point is created before the client config changes.");
}

std::optional<std::string> manualFixNote(const SecurityAuditReport& report) {
    if (!anyFinding(report, false)) return std::nullopt;
    return "Findings marked \u201Cfix by hand\u201D sit in places Velmo does not rewrite yet. How to Fix on each row "
           "lists the exact edit; Velmo never changes those lines itself.";
}

bool offersReviewFix(const ClientGroup& group) {
    return std::ranges::any_of(group.findings, &SecurityAuditFinding::autoFixSupported);
}

// Group 0 starts at once and group 3 after 0.165 s; from group 8 on the delay stays at 0.44 s, so
// a long list does not keep its last groups waiting.
double entranceDelay(std::size_t groupNumber) { return static_cast<double>(std::min<std::size_t>(groupNumber, 8)) * 0.055; }

std::string scannedLabel(Dates::TimePoint completedAt) {
    using Style = DateText::Style;
    // If no localized time can be made, the ISO 8601 form is shown instead, so the label always
    // has a time.
    return "Scanned " + DateText::formatted(completedAt, Style::none, Style::shortStyle).value_or(Dates::iso8601(completedAt));
}

std::filesystem::path revealedPath(std::string_view configPath, const std::filesystem::path& home) {
    if (configPath == "~") return home;
    // Both characters are dropped, not just the tilde: joining a path that starts with "/" would
    // replace home altogether. "~/a/b.json" becomes home/a/b.json, while "~name/b.json" is not
    // expanded and passes through as it is.
    if (configPath.starts_with("~/")) return home / configPath.substr(2);
    return std::filesystem::path(configPath);
}

std::string findingDetail(const SecurityAuditFinding& finding) {
    return finding.serverName + " \u00B7 " + std::string(rawValue(finding.exposure));
}

} // namespace velmo::SecurityAuditContent
