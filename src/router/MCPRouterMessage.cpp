#include "router/MCPRouterMessage.h"

#include "platform/JSONDepth.h"
#include "platform/JSONSpanScan.h"

namespace velmo {

namespace {

using nlohmann::json;

bool isString(const json& object, const char* key, std::string_view text) {
    return object.is_object() && object.contains(key) && object.at(key).is_string() &&
           object.at(key).get_ref<const std::string&>() == text;
}

// JSON-RPC ids are strings, numbers or null. Any other id could not be
// echoed safely (an object or array may be as large and deep as the line
// allows) and names no request the client could match a reply to.
bool hasUsableID(const json& message) {
    if (!message.contains("id")) return true;
    const json& id = message.at("id");
    return id.is_string() || id.is_number() || id.is_null();
}

bool isExecuteToolCall(const json& message) {
    if (!isString(message, "method", "tools/call") || !message.contains("params")) return false;
    return isString(message.at("params"), "name", "execute_tool");
}

// The id's own text in a valid JSON object's text. Looked for in what is
// left once a large value is cut out, so the scan stays short.
std::optional<std::string> idTextIn(std::string_view text) {
    const auto scan = JSONSpanScan::of(text, {"id"});
    if (!scan.value) return std::nullopt;
    return std::string(scan.valueText(text));
}

} // namespace

std::optional<MCPRouterMessage> MCPRouterMessage::parse(std::string_view line) {
    const auto scan = JSONSpanScan::of(line, {"params", "arguments", "arguments"});
    if (!scan.isValidJSON || !scan.rootIsObject) return std::nullopt;
    if (scan.value && scan.valueIsCompact && line[scan.value->start] == '{') {
        std::string rest = scan.textWithoutValue(line);
        json value = json::parse(rest);
        if (!hasUsableID(value)) return std::nullopt;
        // Anything but execute_tool reads the message whole.
        if (isExecuteToolCall(value))
            return MCPRouterMessage{std::move(value), std::string(scan.valueText(line)), idTextIn(rest)};
    }
    json value = json::parse(line);
    if (!hasUsableID(value)) return std::nullopt;
    return MCPRouterMessage{std::move(value), std::nullopt, idTextIn(line)};
}

std::optional<json> MCPRouterMessage::refusal(std::string_view line) {
    if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
    const bool readable = JSONSpanScan::of(line, {}).isValidJSON;
    const int code = readable ? -32600 : -32700;
    const char* text = readable ? "Invalid request: a JSON-RPC request is an object whose id is a string, a number or null."
                                : "Parse error: the line is not JSON the router can read.";
    return json{{"jsonrpc", "2.0"}, {"id", nullptr}, {"error", {{"code", code}, {"message", text}}}};
}

} // namespace velmo
