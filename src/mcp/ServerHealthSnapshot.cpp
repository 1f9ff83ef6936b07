/*
 * Moves the result of a health check between three forms: the live inventory row, a snapshot value
 * and JSON. The constructor copies the check fields out of a row, applying lays them back over
 * one, and the toJSON and fromJSON pairs carry snapshots and their tools to and from the stored
 * form. Members missing on reading get defaults, so a sparse entry still yields a complete value.
 */
#include "ServerHealthSnapshot.h"

#include "workspace/LossyDecodableArray.h"
#include "workspace/MCPServer.h"
#include "workspace/RawValueEnum.h"

#include <chrono>

namespace velmo {

nlohmann::json ServerHealthToolSnapshot::toJSON() const {
    return {{"name", name}, {"summary", summary}, {"enabled", enabled}};
}

ServerHealthToolSnapshot ServerHealthToolSnapshot::fromJSON(const nlohmann::json& value) {
    const JSONDecoder decoder;
    const auto& object = JSONFields::requireObject(value, "A tool");
    ServerHealthToolSnapshot tool;
    tool.name = JSONFields::valueOr<std::string>(object, "name", decoder, "");
    tool.summary = JSONFields::valueOr<std::string>(object, "summary", decoder, "");
    tool.enabled = JSONFields::valueOr<bool>(object, "enabled", decoder, true);
    return tool;
}

ServerHealthSnapshot::ServerHealthSnapshot(const MCPServer& server)
    : health(server.health),
      lastCheckedAt(server.lastCheckedAt.value_or(std::chrono::system_clock::now())),
      startupMilliseconds(server.startupMilliseconds), detail(server.healthDetail) {
    // Filled by position, so the order has to follow the members of ServerHealthToolSnapshot; name
    // and summary are both strings and would swap without a compile error.
    for (const auto& tool : server.tools) tools.push_back({tool.name, tool.summary, tool.enabled});
}

MCPServer ServerHealthSnapshot::applying(const MCPServer& server) const {
    MCPServer updated = server;
    updated.health = health;
    updated.lastCheckedAt = lastCheckedAt;
    updated.startupMilliseconds = startupMilliseconds;
    updated.healthDetail = detail;
    // The row's own tools go first; otherwise the stored ones would be appended and a tool in both
    // would appear twice.
    updated.tools.clear();
    for (const auto& stored : tools) {
        MCPTool tool;
        tool.name = stored.name;
        tool.summary = stored.summary;
        tool.enabled = stored.enabled;
        updated.tools.push_back(std::move(tool));
    }
    return updated;
}

nlohmann::json ServerHealthSnapshot::toJSON(const JSONEncoder& encoder) const {
    nlohmann::json object{{"health", std::string(rawValue(health))},
                          {"lastCheckedAt", encoder.encodeDate(lastCheckedAt)},
                          {"tools", JSONCoding<std::vector<ServerHealthToolSnapshot>>::encode(tools, encoder)}};
    // Written only when set, so that a missing value is an absent member and reads back as none
    // rather than as zero or an empty text.
    if (startupMilliseconds) object["startupMilliseconds"] = *startupMilliseconds;
    if (detail) object["detail"] = *detail;
    return object;
}

ServerHealthSnapshot ServerHealthSnapshot::fromJSON(const nlohmann::json& value, const JSONDecoder& decoder) {
    const auto& object = JSONFields::requireObject(value, "A health snapshot");
    ServerHealthSnapshot snapshot;
    snapshot.health = JSONFields::valueOr<HealthState>(object, "health", decoder, HealthState::unchecked);
    // A snapshot that never recorded its time reads as checked now, and
    // keeps that time from the next write on.
    snapshot.lastCheckedAt = JSONFields::optional<Dates::TimePoint>(object, "lastCheckedAt", decoder)
                                 .value_or(Dates::wholeSeconds(std::chrono::system_clock::now()));
    snapshot.startupMilliseconds = JSONFields::optional<std::int64_t>(object, "startupMilliseconds", decoder);
    snapshot.detail = JSONFields::optional<std::string>(object, "detail", decoder);
    // An absent list leaves the vector empty.
    if (auto tools = JSONFields::optional<LossyDecodableArray<ServerHealthToolSnapshot>>(object, "tools", decoder))
        snapshot.tools = std::move(tools->elements);
    return snapshot;
}

} // namespace velmo
