#pragma once

#include "workspace/RawValueEnum.h"

#include <set>
#include <string_view>

namespace velmo {

// The sections of the main window in sidebar order. The raw value is the
// title shown.
enum class AppSection {
    overview,
    servers,
    clients,
    secrets,
    audit,
    skills,
    prompts,
    hotkeys,
    instructions,
    activity,
    profiles,
    settings,
};

template <>
struct RawValueTable<AppSection> {
    static constexpr std::array entries{
        std::pair{AppSection::overview, std::string_view{"Overview"}},
        std::pair{AppSection::servers, std::string_view{"MCP Servers"}},
        std::pair{AppSection::clients, std::string_view{"MCP Clients"}},
        std::pair{AppSection::secrets, std::string_view{"API Keys"}},
        std::pair{AppSection::audit, std::string_view{"Security Audit"}},
        std::pair{AppSection::skills, std::string_view{"Skills"}},
        std::pair{AppSection::prompts, std::string_view{"Prompts"}},
        std::pair{AppSection::hotkeys, std::string_view{"Hotkeys"}},
        std::pair{AppSection::instructions, std::string_view{"Instructions"}},
        std::pair{AppSection::activity, std::string_view{"Activity"}},
        std::pair{AppSection::profiles, std::string_view{"Profiles"}},
        std::pair{AppSection::settings, std::string_view{"Settings"}},
    };
};

namespace AppSections {

// Name of the system symbol shown with the section.
std::string_view symbol(AppSection section);

// The sections whose page has an inspector pane; the toggle-inspector
// command is enabled only while one of them is selected.
const std::set<AppSection>& inspectorSections();

} // namespace AppSections
} // namespace velmo
