#pragma once

#include "secrets/SecurityAuditService.h"

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <optional>
#include <string>
#include <vector>

namespace velmo::SecurityAuditContent {

// The findings of one client, in scan order.
struct ClientGroup {
    std::string clientName;
    std::vector<SecurityAuditFinding> findings;
};

// Grouped by exact client name, groups in the user's collation ignoring
// case (a stable order, so names equal but for case keep their order).
std::vector<ClientGroup> findingsByClient(const std::vector<SecurityAuditFinding>& findings);

// The header's summary: the warning form while a report has findings,
// else the neutral line.
struct HeaderSummary {
    std::string text;
    std::string symbol;
    bool warning = false;
};
HeaderSummary headerSummary(const std::optional<SecurityAuditReport>& report);

// "1 credential", "3 credentials".
std::string credentialCount(std::size_t count);

// The clean state's symbol turns to the warning form when the scan could
// not look everywhere or looked nowhere.
bool cleanStateWarns(const SecurityAuditReport& report);
std::string cleanStateScanLine(const SecurityAuditReport& report);

// The notes under the findings, each only when a finding of its kind is there.
std::optional<std::string> reviewFixNote(const SecurityAuditReport& report);
std::optional<std::string> manualFixNote(const SecurityAuditReport& report);

// Whether a group offers "Review Fix": one finding it can fix is enough.
bool offersReviewFix(const ClientGroup& group);

// Seconds before a group (numbered from 0) enters: 55 ms apart, none later
// than the ninth.
double entranceDelay(std::size_t groupNumber);

// "Scanned 14:05": the time of day alone, in the user's locale.
std::string scannedLabel(Dates::TimePoint completedAt);

// The file to reveal: a leading "~/" names the home folder.
std::filesystem::path revealedPath(std::string_view configPath, const std::filesystem::path& home);

// The finding's second line: "<server> · <exposure>".
std::string findingDetail(const SecurityAuditFinding& finding);

} // namespace velmo::SecurityAuditContent
