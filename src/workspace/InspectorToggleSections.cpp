/*
 * Serves one fixed set of five sections, built on the first call and returned to callers by
 * reference.
 */
#include "workspace/InspectorToggleSections.h"

namespace velmo::AppSections {

const std::set<AppSection>& inspectorToggleSections()
{
    static const std::set<AppSection> sections{AppSection::servers, AppSection::clients, AppSection::secrets,
                                               AppSection::skills, AppSection::prompts};
    return sections;
}

} // namespace velmo::AppSections
