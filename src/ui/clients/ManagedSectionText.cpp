/*
 * Cuts one root member's value out of a JSON text, comments allowed, by copying the span a scan
 * reports instead of parsing and rewriting it.
 */
#include "ui/clients/ManagedSectionText.h"

#include "platform/JSONSpanScan.h"

namespace velmo::ManagedSectionText {

std::string cut(std::string_view text, std::string_view sectionName) {
    static constexpr std::string_view emptyObject = "{}";
    const JSONSpanScan scan = JSONSpanScan::of(text, {sectionName}, JSONSpanScan::Syntax::withComments);
    if (!scan.isValidJSON || !scan.rootIsObject || !scan.lastMember) return std::string(emptyObject);
    const JSONSpanScan::Span value = scan.lastMember->value;
    // A reversed span would turn the length below into a huge number.
    if (value.end <= value.start) return std::string(emptyObject);
    return std::string(text.substr(value.start, value.end - value.start));
}

} // namespace velmo::ManagedSectionText
