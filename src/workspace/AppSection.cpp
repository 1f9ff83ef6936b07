/*
 * Gives each window section its symbol name and tells which sections have an inspector, from fixed
 * tables without other state.
 */
#include "workspace/AppSection.h"

namespace velmo::AppSections {

std::string_view symbol(AppSection section)
{
    switch (section) {
    case AppSection::overview:
        return "square.grid.2x2";
    case AppSection::servers:
        return "server.rack";
    case AppSection::clients:
        return "macbook.and.iphone";
    case AppSection::secrets:
        return "key.fill";
    case AppSection::audit:
        return "checkmark.shield";
    case AppSection::skills:
        return "lightbulb.max";
    case AppSection::prompts:
        return "text.bubble.fill";
    case AppSection::hotkeys:
        return "keyboard";
    case AppSection::instructions:
        return "doc.text";
    case AppSection::activity:
        return "chart.bar.xaxis";
    case AppSection::profiles:
        return "person.2";
    case AppSection::settings:
        return "gearshape";
    }
    // Reached only by a value outside the enumerators; a new section needs its own case, or it
    // gets an empty name.
    return {};
}

const std::set<AppSection>& inspectorSections()
{
    // Built on the first call and then shared, so the returned reference stays good between calls.
    static const std::set<AppSection> sections{AppSection::servers, AppSection::skills, AppSection::prompts};
    return sections;
}

} // namespace velmo::AppSections
