#include "router/MCPRouterReply.h"

namespace velmo {

namespace {

constexpr auto strict = nlohmann::json::error_handler_t::strict;

} // namespace

std::string MCPRouterReply::line() const {
    if (!serializedResult) return message.dump(-1, ' ', false, strict);
    std::string text = textBeforeResult();
    text.reserve(text.size() + serializedResult->size() + 1);
    text += *serializedResult;
    text += '}';
    return text;
}

std::string MCPRouterReply::textBeforeResult() const {
    const std::string id = message.contains("id") ? message.at("id").dump(-1, ' ', false, strict) : "null";
    return "{\"jsonrpc\":\"2.0\",\"id\":" + id + ",\"result\":";
}

nlohmann::json MCPRouterReply::toJSON() && {
    if (serializedResult) message["result"] = nlohmann::json::parse(*serializedResult);
    return std::move(message);
}

} // namespace velmo
