/*
 * Looks titles up by the section's raw value, keeping no table itself.
 */
#include "ui/bridge/SectionTitles.h"

#include "platform/PlatformTerms.h"

namespace velmo::SectionTitles {

std::string title(AppSection section) { return PlatformTerms::localize(rawValue(section)); }

} // namespace velmo::SectionTitles
