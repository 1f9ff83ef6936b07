#pragma once

#include <string>
#include <string_view>

namespace velmo::ManagedSectionText {

// The value of the root object's member `sectionName` as the file writes it
// (comments inside it kept; the name, colon and a following comma left
// out), so a review shows only what a deployment replaces. "{}" when the
// text has no root object or the root has no such member.
std::string cut(std::string_view text, std::string_view sectionName);

} // namespace velmo::ManagedSectionText
