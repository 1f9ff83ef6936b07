/*
 * Assembles the reply's JSON text by hand around the id and the result, so that either can go out
 * as text that exists already, without being parsed and written again.
 */
#include "router/MCPRouterReply.h"

namespace velmo {

namespace {

// With this, dump() throws on a string that is not valid UTF-8 instead of altering it.
constexpr auto strict = nlohmann::json::error_handler_t::strict;

} // namespace

std::string MCPRouterReply::line() const {
    const char* member = !serializedResult && message.contains("error") ? "error" : "result";
    std::string text = textBefore(member);
    if (serializedResult) {
        text.reserve(text.size() + serializedResult->size() + 1);
        text += serializedResult->view();
    } else {
        // at() throws when the message has neither member.
        text += message.at(member).dump(-1, ' ', false, strict);
    }
    text += '}';
    return text;
}

std::string MCPRouterReply::textBeforeResult() const {
    return textBefore("result");
}

std::string MCPRouterReply::textBefore(std::string_view member) const {
    std::string id = idText                 ? *idText
                     : message.contains("id") ? message.at("id").dump(-1, ' ', false, strict)
                                             : "null";
    return "{\"jsonrpc\":\"2.0\",\"id\":" + id + ",\"" + std::string(member) + "\":";
}

nlohmann::json MCPRouterReply::toJSON() && {
    // Unlike the text forms, the value keeps the id of `message`, not idText.
    if (serializedResult) message["result"] = nlohmann::json::parse(serializedResult->view());
    return std::move(message);
}

} // namespace velmo
