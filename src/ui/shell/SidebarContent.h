#pragma once

#include "workspace/AppSection.h"

#include <string_view>
#include <vector>

namespace velmo::SidebarContent {

// One titled group of sidebar rows.
struct Group {
    std::string_view title;
    std::vector<AppSection> sections;
};

// "Workspace", "Library" and "Manage", each section in exactly one of them.
// The library lists instructions before hotkeys, unlike the sections'
// declaration order.
const std::vector<Group>& groups();

} // namespace velmo::SidebarContent
