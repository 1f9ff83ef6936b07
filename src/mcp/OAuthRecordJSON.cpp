/*
 * Reads typed members out of a JSON object and writes optional ones back. The optional readers
 * share one lookup that folds absent and null together; the required readers call the optional
 * ones and turn none into Unreadable. A date must pass a check of its shape before the parser sees
 * it.
 */
#include "mcp/OAuthRecordJSON.h"

#include <regex>

namespace velmo::OAuthRecordJSON {
namespace {

using nlohmann::json;

const json* member(const json& object, const char* key) {
    if (!object.is_object()) throw Unreadable{};
    const auto found = object.find(key);
    // Null counts as absent here. A value of the wrong type is still returned, and the reader that
    // asked for it throws.
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

Dates::TimePoint dateOf(const json& value) {
    static const std::regex wholeSecondsUTC(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z)");
    if (!value.is_string()) throw Unreadable{};
    const auto& text = value.get_ref<const std::string&>();
    // The pattern checks digits and separators, not ranges: month 13 gets past it, so the parser's
    // result is checked as well.
    if (!std::regex_match(text, wholeSecondsUTC)) throw Unreadable{};
    const auto date = Dates::parseISO8601(text);
    if (!date) throw Unreadable{};
    return *date;
}

} // namespace

std::string requiredString(const json& object, const char* key) {
    auto value = optionalString(object, key);
    if (!value) throw Unreadable{};
    return *value;
}

std::optional<std::string> optionalString(const json& object, const char* key) {
    const json* value = member(object, key);
    if (!value) return std::nullopt;
    if (!value->is_string()) throw Unreadable{};
    return value->get<std::string>();
}

Dates::TimePoint requiredDate(const json& object, const char* key) {
    auto value = optionalDate(object, key);
    if (!value) throw Unreadable{};
    return *value;
}

std::optional<Dates::TimePoint> optionalDate(const json& object, const char* key) {
    const json* value = member(object, key);
    if (!value) return std::nullopt;
    return dateOf(*value);
}

void put(json& object, const char* key, const std::optional<std::string>& value) {
    // None writes nothing, so a key already in the object would keep its old value.
    if (value) object[key] = *value;
}

void put(json& object, const char* key, const std::optional<Dates::TimePoint>& value) {
    if (value) object[key] = Dates::iso8601(*value);
}

} // namespace velmo::OAuthRecordJSON
