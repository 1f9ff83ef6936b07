#include "adapters/ClientFileJSON.h"

#include "adapters/TopLevelMemberScan.h"
#include "platform/JSONText.h"
#include "platform/UserFacingError.h"
#include "workspace/JSONConfiguration.h"

#include <nlohmann/json.hpp>

namespace velmo::ClientFileJSON {

namespace {

std::string described(const std::string& clientName) {
    return clientName + " configuration";
}

[[noreturn]] void throwFragment(const std::string& clientName) {
    throw UserFacingError(described(clientName) + " is not valid JSON: its top level is neither an object nor an array.");
}

// The scan of normalised bytes; bytes that are not JSON are parsed once
// more so that the error tells the parser's reason.
TopLevelMemberScan strictScan(std::string_view normalized, std::string_view section, const std::string& clientName) {
    TopLevelMemberScan scan = TopLevelMemberScan::of(normalized, section);
    if (!scan.isValidJSON) {
        JSONText::parse(normalized, described(clientName));
        throw UserFacingError(described(clientName) + " is not valid JSON.");
    }
    return scan;
}

bool rootIsArray(std::string_view normalized) {
    if (normalized.starts_with("\xEF\xBB\xBF"))
        normalized.remove_prefix(3);
    std::size_t first = normalized.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && normalized[first] == '[';
}

} // namespace

nlohmann::json parse(std::string_view bytes, const std::string& clientName) {
    nlohmann::json document = JSONText::parse(JSONConfiguration::normalizedBytes(bytes, true), described(clientName));
    if (!document.is_object() && !document.is_array())
        throwFragment(clientName);
    return document;
}

std::optional<nlohmann::json> serversMember(std::string_view bytes, std::string_view section,
                                            const std::string& clientName) {
    const std::string normalized = JSONConfiguration::normalizedBytes(bytes, true);
    const TopLevelMemberScan scan = strictScan(normalized, section, clientName);
    if (!scan.rootIsObject) {
        if (!rootIsArray(normalized))
            throwFragment(clientName);
        return std::nullopt;
    }
    if (!scan.firstMember || !scan.lastMemberIsObject)
        return nlohmann::json::object();
    const TopLevelMemberScan::Member& member = *scan.firstMember;
    nlohmann::json value = JSONText::parse(
        std::string_view(normalized).substr(member.valueStart, member.valueEnd - member.valueStart), described(clientName));
    // A repeated member whose first value is not an object: the parser's
    // rule (the last one wins) needs the whole document.
    if (!value.is_object())
        return parse(bytes, clientName).at(std::string(section));
    return value;
}

bool holdsServersObject(std::string_view bytes, std::string_view section, const std::string& clientName) {
    const TopLevelMemberScan scan = strictScan(JSONConfiguration::normalizedBytes(bytes, true), section, clientName);
    return scan.rootIsObject && scan.lastMemberIsObject;
}

} // namespace velmo::ClientFileJSON
