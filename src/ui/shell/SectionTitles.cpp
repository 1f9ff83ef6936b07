/*
 * Derives a section's title from its raw value, and finds a section by comparing the text exactly
 * with each case's localized title.
 */
#include "ui/shell/SectionTitles.h"

#include "platform/PlatformTerms.h"

namespace velmo::SectionTitles {

std::string title(AppSection section) { return PlatformTerms::localize(rawValue(section)); }

std::optional<AppSection> section(std::string_view title) {
    for (const AppSection candidate : allCases<AppSection>())
        if (SectionTitles::title(candidate) == title) return candidate;
    return std::nullopt;
}

} // namespace velmo::SectionTitles
