#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// One pass over a JSON-RPC line that checks it is strict JSON and finds the
// value at a path of object members, without building the document. A
// relay that only passes a large value on (tool arguments one way, a tool
// result the other) copies its text instead of parsing it and writing it
// again, which for a message of megabytes is most of the cost.
//
// It accepts exactly what nlohmann::json::parse accepts for a whole string
// (a leading UTF-8 byte order mark included).
struct MCPJSONPathScan {
    struct Span {
        std::size_t start; // the value's first byte
        std::size_t end;   // just past its last byte
    };

    bool isValidJSON = false;
    bool rootIsObject = false;
    // The value at the path. Known only when every member on the way occurs
    // once in its object, so that any parser finds this very value, and
    // every value on the way is an object.
    std::optional<Span> value;
    // Whether that value's text is what nlohmann::json::dump() writes for
    // it, apart from member order: no whitespace between tokens, strings
    // escaped only where dump escapes them, numbers as dump writes them, no
    // key twice in one object. Such text can stand for the parsed value,
    // byte count included.
    bool valueIsCompact = false;

    // The scanned text with the value at the path (which must be known)
    // replaced by an empty object: what is left to parse of a message whose
    // large value is kept as text.
    std::string textWithoutValue(std::string_view text) const;
    // The value's own text.
    std::string_view valueText(std::string_view text) const {
        return text.substr(value->start, value->end - value->start);
    }

    // Keys on the path are compared with their escapes resolved.
    static MCPJSONPathScan of(std::string_view text, std::initializer_list<std::string_view> path);
};

} // namespace velmo
