#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmo {

// One pass over a JSON text that checks it is valid and finds the value at
// a path of object members, without building the document. Client files run
// to megabytes of project history around a servers member of a few lines,
// and the router passes tool arguments and results of megabytes on as text:
// both need to know where a value lies far more than the value itself.
//
// Strict text is accepted exactly when nlohmann::json::parse accepts it
// whole (a leading UTF-8 byte order mark included), with two exceptions: a
// NUL byte never ends the text, and nesting deeper than `maximumDepth`
// containers is invalid. Nothing recurses: open containers are kept on a
// stack of that size, so no input can exhaust the call stack.
struct JSONSpanScan {
    static constexpr std::size_t maximumDepth = 512;

    enum class Syntax {
        strict,
        // JSON with comments, read as a strict parser reads the text once
        // comments and commas before a closing bracket are blanked
        // (JSONConfiguration::normalizedBytes with trailing commas removed):
        // both count as whitespace, and every position is that of the text
        // as written, without a blanked copy.
        withComments,
    };

    struct Span {
        std::size_t start; // the first byte
        std::size_t end;   // just past the last byte
    };

    struct Member {
        std::size_t keyGapStart; // where the whitespace (and comments) before the key begin
        std::size_t keyStart;    // the key's opening quote
        Span value;
    };

    bool isValidJSON = false;
    bool rootIsObject = false;
    // The root value; a container's brackets are its first and last byte.
    Span root{0, 0};
    // Where the whitespace, comments and trailing comma before the root's
    // closing bracket begin: just past its last element, or just past the
    // opening bracket when it has none.
    std::size_t rootClosingGapStart = 0;

    // The last value at the path in document order, found through every
    // object of the path's names, whichever occurrence of a repeated name.
    // A parser keeps the last of repeated keys, so of a member of the root
    // this is the one every reader of the file sees.
    std::optional<Member> lastMember;
    // Whether some name of the path occurs more than once in its object.
    bool pathRepeats = false;
    // Whether that last value is an object.
    bool lastMemberIsObject = false;

    // The value at the path when every name on the way occurs once in its
    // object, so that any parser finds this very value.
    std::optional<Span> value;
    // Whether that value's text is what nlohmann::json::dump() writes for
    // it, apart from member order: no whitespace between tokens, strings
    // escaped only where dump escapes them, numbers as dump writes them, no
    // key twice in one object. Such text can stand for the parsed value,
    // byte count included.
    bool valueIsCompact = false;

    // The value's own text.
    std::string_view valueText(std::string_view text) const {
        return text.substr(value->start, value->end - value->start);
    }
    // The scanned text with the value (which must be known) replaced by an
    // empty object: what is left to parse of a message whose large value is
    // kept as text.
    std::string textWithoutValue(std::string_view text) const;

    // Keys on the path are compared with their escapes resolved. An empty
    // path finds nothing and only checks the text. `plainRuns`, in order and
    // apart, are stretches of the text known already to hold no quote,
    // backslash or control character and to be UTF-8 on their own (a
    // JSONPlainRuns found them while the text arrived): a string running
    // through one is not read again there, so a message of megabytes is
    // checked in the time of its last pieces. The result is the same.
    static JSONSpanScan of(std::string_view text, std::initializer_list<std::string_view> path,
                           Syntax syntax = Syntax::strict, std::span<const Span> plainRuns = {});

    // The comment rules of JSON with comments, shared with its normaliser.
    // From `at`, past whitespace and comments: the first other byte (or the
    // text's size); npos when a block comment there is never closed.
    static std::size_t gapEnd(std::string_view text, std::size_t at);
    // Just past the comment that starts at `at` (a "/" followed by "/" or
    // "*"): a line comment stops before its line break, a block comment's
    // "*/" is searched from the byte after its "*", so "/*/" does not close
    // itself. npos when no comment starts there or a block comment is never
    // closed.
    static std::size_t commentEnd(std::string_view text, std::size_t at);
};

} // namespace velmo
