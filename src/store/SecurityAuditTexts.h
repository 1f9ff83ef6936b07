#pragma once

#include "secrets/SecurityAuditService.h"

#include <string>
#include <string_view>
#include <vector>

// The activity entry and the setup screen's progress line a finished
// credential audit leaves; every count agrees with its noun.
namespace velmo::SecurityAuditTexts {

// Clean needs evidence: a file was read and nothing got in the way.
bool isClean(const SecurityAuditReport& report);

std::string activityTitle(const SecurityAuditReport& report);
std::string activityDetail(const SecurityAuditReport& report);
std::string activitySymbol(const SecurityAuditReport& report);
// "No plaintext credentials in 2 config files", "1 plaintext credential
// across 1 config file".
std::string progressDetail(const SecurityAuditReport& report);

// A security fix that was written but left credentials in plain text
// behind; `findings` name each one as "NAME in server".
std::string fixIncompleteError(std::string_view clientName, const std::vector<std::string>& findings);

} // namespace velmo::SecurityAuditTexts
