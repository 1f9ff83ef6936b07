#pragma once

#include "secrets/SecurityAuditService.h"

#include <array>
#include <string>

namespace velmo::ManualFixGuideContent {

// Why a finding is fixed by hand, and the four steps of its fix. The steps
// name the finding's file, server, client and variable as they are; never
// a value.
struct Guide {
    std::string reason;
    std::array<std::string, 4> steps;
};

Guide guide(const SecurityAuditFinding& finding);

} // namespace velmo::ManualFixGuideContent
