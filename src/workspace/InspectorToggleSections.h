#pragma once

#include "workspace/AppSection.h"

#include <set>

namespace velmo::AppSections {

// Where the toggle-inspector command acts: the inspector sections and the
// pages that always show their inspector, since any of them can be too
// narrow for its inspector, which then yields and comes back by the same
// command.
const std::set<AppSection>& inspectorToggleSections();

} // namespace velmo::AppSections
