#include "adapters/ClientFileJSON.h"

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

std::string kindWithArticle(const nlohmann::json& value) {
    const std::string kind = value.type_name();
    if (value.is_null())
        return kind;
    return (value.is_array() ? "an " : "a ") + kind;
}

// The user's entries live in that member: replacing it by an object would
// drop them from the live file without a word.
[[noreturn]] void throwWrongType(std::string_view section, const nlohmann::json& value, const std::string& clientName) {
    throw UserFacingError(described(clientName) + " holds \"" + std::string(section) + "\" as " +
                          kindWithArticle(value) + " where an object belongs; Velmo left the file as it is.");
}

} // namespace

nlohmann::json parse(std::string_view bytes, const std::string& clientName) {
    nlohmann::json document = JSONText::parse(JSONConfiguration::normalizedBytes(bytes, true), described(clientName));
    if (!document.is_object() && !document.is_array())
        throwFragment(clientName);
    return document;
}

// Bytes that are not JSON are parsed once more, blanked, so that the error
// tells the parser's reason.
JSONSpanScan scan(std::string_view bytes, std::string_view section, const std::string& clientName) {
    JSONSpanScan scan = JSONSpanScan::of(bytes, {section}, JSONSpanScan::Syntax::withComments);
    if (!scan.isValidJSON) {
        JSONText::parse(JSONConfiguration::normalizedBytes(bytes, true), described(clientName));
        throw UserFacingError(described(clientName) + " is not valid JSON.");
    }
    return scan;
}

std::optional<nlohmann::json> serversMember(std::string_view bytes, std::string_view section,
                                            const std::string& clientName) {
    return serversMember(bytes, scan(bytes, section, clientName), section, clientName);
}

std::optional<nlohmann::json> serversMember(std::string_view bytes, const JSONSpanScan& scanOfBytes,
                                            std::string_view section, const std::string& clientName) {
    if (!scanOfBytes.rootIsObject) {
        if (bytes[scanOfBytes.root.start] != '[')
            throwFragment(clientName);
        return std::nullopt;
    }
    if (!scanOfBytes.lastMember)
        return nlohmann::json::object();
    // Of a repeated member, the last is the one the client reads. A value
    // starts and ends outside any comment, so it is blanked alone.
    const JSONSpanScan::Span& span = scanOfBytes.lastMember->value;
    nlohmann::json value = JSONText::parse(
        JSONConfiguration::normalizedBytes(bytes.substr(span.start, span.end - span.start), true), described(clientName));
    if (!value.is_object())
        throwWrongType(section, value, clientName);
    return value;
}

bool holdsServersObject(std::string_view bytes, std::string_view section, const std::string& clientName) {
    const JSONSpanScan found = scan(bytes, section, clientName);
    return found.rootIsObject && found.lastMemberIsObject;
}

} // namespace velmo::ClientFileJSON
