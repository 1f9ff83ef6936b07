#pragma once

#include "workspace/AppSection.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmo::SectionTitles {

// A section as the views name it: its title in this platform's words, the
// text the bridge gives for the store's selection.
std::string title(AppSection section);
// The section of a title, or none for a text that names no section.
std::optional<AppSection> section(std::string_view title);

} // namespace velmo::SectionTitles
