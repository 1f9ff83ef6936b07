/*
 * Turns one parsed log line into an entry. The helpers answer none for a missing or mistyped
 * member instead of throwing, so one bad member costs only its own value. The id stays as
 * generated here; the log's reader replaces it with one made from the line's offset.
 */
#include "router/RoutedActivityEntry.h"

#include "platform/Dates.h"

#include <nlohmann/json.hpp>

namespace velmo {

using nlohmann::json;

namespace {

std::optional<std::string> stringMember(const json& object, const char* key) {
    if (object.contains(key) && object.at(key).is_string()) return object.at(key).get<std::string>();
    return std::nullopt;
}

std::optional<std::int64_t> integerMember(const json& object, const char* key) {
    // 12 passes, but 12.0 is a float to the JSON library and counts as absent.
    if (object.contains(key) && object.at(key).is_number_integer()) return object.at(key).get<std::int64_t>();
    return std::nullopt;
}

// The log writes whole seconds; a time with a fraction was not written by it.
std::optional<RoutedActivityEntry::TimePoint> wholeSecondTime(const std::string& text) {
    if (text.find('.') != std::string::npos) return std::nullopt;
    return Dates::parseISO8601(text);
}

} // namespace

RoutedActivityEntry::TimePoint RoutedActivityEntry::distantPast() { return Dates::distantPast(); }

std::optional<RoutedActivityEntry> RoutedActivityEntry::fromJSON(const json& line) {
    // A line whose parse was discarded is no object either, so it ends here.
    if (!line.is_object()) return std::nullopt;
    auto action = stringMember(line, "action");
    if (!action) return std::nullopt;
    RoutedActivityEntry entry;
    entry.action = std::move(*action);
    if (auto at = stringMember(line, "at"))
        if (auto time = wholeSecondTime(*at)) entry.at = *time;
    if (auto client = stringMember(line, "client")) entry.client = std::move(*client);
    entry.server = stringMember(line, "server");
    entry.tool = stringMember(line, "tool");
    entry.durationMilliseconds = integerMember(line, "ms").value_or(0);
    // Only a boolean true succeeds; 1 or "true" reads as failed.
    entry.succeeded = line.contains("ok") && line.at("ok").is_boolean() && line.at("ok").get<bool>();
    // Stays none when absent, unlike the duration, so an unknown size differs from zero.
    entry.responseBytes = integerMember(line, "bytes");
    return entry;
}

} // namespace velmo
