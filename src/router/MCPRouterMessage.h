#pragma once

#include "platform/JSONSpanScan.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmo {

// One message from the client, as the reader hands it to a work item. The
// arguments an execute_tool call passes through, which may be megabytes,
// stay the text the client sent when that text is compact JSON: they are
// only relayed, so parsing and writing them again would be all the cost.
struct MCPRouterMessage {
    nlohmann::json value;
    // params.arguments.arguments of an execute_tool call as compact JSON
    // text, in `storage`; `value` then holds an empty object in its place.
    std::optional<std::string_view> toolArguments;
    // The id's text as the client wrote it, without the whitespace between
    // its tokens, for the reply to carry: a number past what a double
    // holds, "-0" or "1e2" would not survive being read and written again,
    // and a client may match replies by their bytes. None when the message
    // has no id, or names it twice.
    std::optional<std::string> idText;
    // What toolArguments lies in: the line's own buffer, or a copy.
    std::shared_ptr<const std::string> storage;

    // None for a line that holds no message: not a JSON object (a blank
    // line included), or nested deeper than JSONDepth allows. The router
    // skips such a line without a word. The id may be any JSON value.
    // `plainRuns` are the line's as JSONPlainRuns found them. `lineStorage`,
    // when given, holds the line: the arguments, which may be megabytes, are
    // then kept where they are, not copied.
    static std::optional<MCPRouterMessage> parse(std::string_view line,
                                                 std::span<const JSONSpanScan::Span> plainRuns = {},
                                                 std::shared_ptr<const std::string> lineStorage = nullptr);
};

} // namespace velmo
