#pragma once

#include "mcp/MCPResultText.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// One reply of the router. A downstream result, which may be megabytes, is
// serialised once: its size goes into the routed-call log and the same
// text onto the wire.
struct MCPRouterReply {
    // When `serializedResult` is set, its "result" member is not used.
    nlohmann::json message;
    // The result as compact JSON, when it exists as text already.
    std::optional<MCPResultText> serializedResult;
    // The request's id as the client wrote it; written in place of the
    // message's "id" when set.
    std::optional<std::string> idText;
    // What is recorded of the call (its routed-call log line), run once the
    // reply is written so that the client does not wait for the log.
    std::function<void()> record;

    // The message as one compact JSON line, without the line feed: "jsonrpc",
    // "id", then "result" or "error". Throws nlohmann::json::exception when
    // it cannot be serialised.
    std::string line() const;
    // With `serializedResult`: the line up to the result, which is followed
    // only by the closing brace.
    std::string textBeforeResult() const;
    // The whole message as a value.
    nlohmann::json toJSON() &&;

private:
    // The line up to the value of `member`.
    std::string textBefore(std::string_view member) const;
};

} // namespace velmo
