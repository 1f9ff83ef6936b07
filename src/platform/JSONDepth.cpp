/*
 * Parses JSON under a nesting bound by passing the library's parse events on to its own document
 * builder and counting open containers on the way. A handler that returns false stops the parse,
 * which is how the bound takes effect. The two public parsers share one routine and differ only in
 * whether failure throws. The separate nesting check builds nothing: it counts brackets and jumps
 * over strings.
 */
#include "platform/JSONDepth.h"

#include <cstring>
#include <string>

namespace velmo::JSONDepth {
namespace {

using nlohmann::json;

// The library's own document builder, told to stop where the nesting
// passes the bound, before the value that would be too deep exists.
class BoundedDocumentBuilder {
public:
    BoundedDocumentBuilder(json& root, std::size_t maxDepth, bool allowExceptions)
        : builder_(root, allowExceptions), maxDepth_(maxDepth) {}

    bool null() { return builder_.null(); }
    bool boolean(bool value) { return builder_.boolean(value); }
    bool number_integer(json::number_integer_t value) { return builder_.number_integer(value); }
    bool number_unsigned(json::number_unsigned_t value) { return builder_.number_unsigned(value); }
    bool number_float(json::number_float_t value, const std::string& text) { return builder_.number_float(value, text); }
    bool string(std::string& value) { return builder_.string(value); }
    bool binary(json::binary_t& value) { return builder_.binary(value); }
    bool key(std::string& value) { return builder_.key(value); }
    // The depth check must come first, so that a container past the bound never reaches the
    // builder.
    bool start_object(std::size_t elements) { return opened() && builder_.start_object(elements); }
    bool end_object() { --depth_; return builder_.end_object(); }
    bool start_array(std::size_t elements) { return opened() && builder_.start_array(elements); }
    bool end_array() { --depth_; return builder_.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& lastToken, const Exception& error) {
        // With exceptions allowed the builder throws the error here; otherwise it returns false
        // and the parse ends.
        return builder_.parse_error(position, lastToken, error);
    }

    bool wentTooDeep() const { return wentTooDeep_; }

private:
    bool opened() {
        // With a bound of 2, "[[1],[2]]" passes, as closing the first inner array brings the depth
        // back to 1, but the third bracket of "[[[" is refused.
        if (++depth_ <= maxDepth_) return true;
        wentTooDeep_ = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<json> builder_;
    const std::size_t maxDepth_;
    std::size_t depth_ = 0;
    bool wentTooDeep_ = false;
};

json parse(std::string_view text, std::size_t maxDepth, bool allowExceptions) {
    json document;
    BoundedDocumentBuilder builder(document, maxDepth, allowExceptions);
    if (json::sax_parse(text.begin(), text.end(), &builder)) return document;
    // Stopping for depth is no syntax error to the library, so nothing has been thrown yet and it
    // is done here.
    if (builder.wentTooDeep() && allowExceptions) {
        const std::string reason = "nesting deeper than " + std::to_string(maxDepth) + " levels";
        throw json::parse_error::create(101, 0, reason, nullptr);
    }
    // The partly built document is dropped.
    return json(json::value_t::discarded);
}

// The index of the quotation mark that closes the string opened at `open`,
// or the text's size when it is not closed.
std::size_t closingQuote(std::string_view text, std::size_t open) {
    std::size_t from = open + 1;
    for (;;) {
        const void* found = std::memchr(text.data() + from, '"', text.size() - from);
        if (!found) return text.size();
        const std::size_t quote = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        // An odd number of backslashes before a quote escapes it; an even number only escape each
        // other. In "a\"b" the quote at index 3 follows one backslash and is passed over, and the
        // one at 5 closes the string.
        std::size_t backslashes = 0;
        while (quote - backslashes > from && text[quote - backslashes - 1] == '\\') ++backslashes;
        if (backslashes % 2 == 0) return quote;
        from = quote + 1;
    }
}

} // namespace

json parseBounded(std::string_view text, std::size_t maxDepth) {
    return parse(text, maxDepth, true);
}

json parseBoundedOrDiscarded(std::string_view text, std::size_t maxDepth) {
    return parse(text, maxDepth, false);
}

bool nestsDeeperThan(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        switch (text[at]) {
        // Lands on the closing quote, which the loop then steps past; an unclosed string ends the
        // scan.
        case '"': at = closingQuote(text, at); break;
        case '[':
        case '{':
            if (++depth > maxDepth) return true;
            break;
        case ']':
        case '}':
            // A stray closing bracket must not wrap the unsigned depth below zero. Bracket kinds
            // are not matched, so "[}" counts as closed.
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return false;
}

} // namespace velmo::JSONDepth
