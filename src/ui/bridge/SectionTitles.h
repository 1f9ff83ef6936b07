#pragma once

#include "workspace/AppSection.h"

#include <string>

namespace velmo::SectionTitles {

// A section's title as the views show it, in this platform's words.
std::string title(AppSection section);

} // namespace velmo::SectionTitles
