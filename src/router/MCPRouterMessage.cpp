#include "router/MCPRouterMessage.h"

#include "platform/JSONSpanScan.h"

namespace velmo {

namespace {

using nlohmann::json;

bool isString(const json& object, const char* key, std::string_view text) {
    return object.is_object() && object.contains(key) && object.at(key).is_string() &&
           object.at(key).get_ref<const std::string&>() == text;
}

bool isExecuteToolCall(const json& message) {
    if (!isString(message, "method", "tools/call") || !message.contains("params")) return false;
    return isString(message.at("params"), "name", "execute_tool");
}

} // namespace

std::optional<MCPRouterMessage> MCPRouterMessage::parse(std::string_view line) {
    const auto scan = JSONSpanScan::of(line, {"params", "arguments", "arguments"});
    if (!scan.isValidJSON || !scan.rootIsObject) return std::nullopt;
    if (scan.value && scan.valueIsCompact && line[scan.value->start] == '{') {
        json value = json::parse(scan.textWithoutValue(line));
        // Anything but execute_tool reads the message whole.
        if (isExecuteToolCall(value)) return MCPRouterMessage{std::move(value), std::string(scan.valueText(line))};
    }
    return MCPRouterMessage{json::parse(line), std::nullopt};
}

} // namespace velmo
