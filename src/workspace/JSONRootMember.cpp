/*
 * Answers for one root member by scanning the text as written, then blanking and parsing the bytes
 * of that value alone.
 */
#include "workspace/JSONRootMember.h"

#include "platform/JSONDepth.h"
#include "platform/JSONSpanScan.h"
#include "workspace/JSONConfiguration.h"

#include <nlohmann/json.hpp>

namespace velmo::JSONRootMember {

std::optional<nlohmann::json> value(std::string_view text, std::string_view name) {
    const JSONSpanScan scan = JSONSpanScan::of(text, {name}, JSONSpanScan::Syntax::withComments);
    if (!scan.isValidJSON || scan.pathRepeats)
        return std::nullopt;
    // This null is a definite answer, nothing there to read, whereas the nullopt above leaves the
    // question open.
    if (!scan.rootIsObject || !scan.value)
        return nlohmann::json();
    // A value starts and ends outside any comment, so it is blanked alone.
    nlohmann::json member = JSONDepth::parseBoundedOrDiscarded(JSONConfiguration::normalizedBytes(scan.valueText(text), true));
    if (member.is_discarded())
        return std::nullopt;
    return member;
}

} // namespace velmo::JSONRootMember
