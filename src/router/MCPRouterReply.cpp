#include "router/MCPRouterReply.h"

namespace velmo {

std::string MCPRouterReply::line() const {
    constexpr auto strict = nlohmann::json::error_handler_t::strict;
    if (!serializedResult) return message.dump(-1, ' ', false, strict);
    const std::string id = message.contains("id") ? message.at("id").dump(-1, ' ', false, strict) : "null";
    std::string text;
    text.reserve(serializedResult->size() + id.size() + 40);
    text += "{\"jsonrpc\":\"2.0\",\"id\":";
    text += id;
    text += ",\"result\":";
    text += *serializedResult;
    text += '}';
    return text;
}

nlohmann::json MCPRouterReply::toJSON() && {
    if (serializedResult) message["result"] = nlohmann::json::parse(*serializedResult);
    return std::move(message);
}

} // namespace velmo
