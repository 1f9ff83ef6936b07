/*
 * Builds the sidebar's table once, on the first call, and hands every caller a reference to that
 * same table.
 */
#include "ui/shell/SidebarContent.h"

namespace velmo::SidebarContent {

const std::vector<Group>& groups() {
    using enum AppSection;
    static const std::vector<Group> table{
        {"Workspace", {overview, servers, clients, secrets, audit}},
        {"Library", {skills, prompts, instructions, hotkeys, activity}},
        {"Manage", {profiles, settings}},
    };
    return table;
}

} // namespace velmo::SidebarContent
