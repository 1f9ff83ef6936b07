/*
 * Converts between a command line and its argument list. tokenize is a one-pass state machine over
 * code points whose state is the open quote, a pending backslash and a token-started flag; join is
 * its inverse. A change to quoting or escaping on one side needs the matching change on the other.
 */
#include "discovery/ShellCommandTokenizer.h"

#include "platform/Text.h"

#include <algorithm>
#include <unicode/uchar.h>

namespace velmo::ShellCommandTokenizer {
namespace {

bool isWhitespace(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

bool needsQuoting(std::string_view argument) {
    for (char c : std::string_view("\"'\\$`")) {
        if (argument.find(c) != std::string_view::npos) return true;
    }
    const std::u32string text = Text::codePoints(argument);
    return std::any_of(text.begin(), text.end(), isWhitespace);
}

} // namespace

std::vector<std::string> tokenize(std::string_view text) {
    std::vector<std::string> tokens;
    std::u32string current;
    char32_t quote = 0;
    // hasToken is kept apart from current being empty so that a pair of quotes alone still makes
    // an argument: a "" b gives three tokens.
    bool escaping = false, hasToken = false;
    auto push = [&] {
        tokens.push_back(Text::utf8(current));
        current.clear();
    };
    // Walked by Unicode scalars: a walk by grapheme clusters would let a
    // combining mark or a prepended character swallow the space or quote next
    // to it, so that tokenize(join(arguments)) no longer gave the arguments back.
    const std::u32string text32 = Text::codePoints(text);
    for (size_t i = 0; i < text32.size(); ++i) {
        const char32_t c = text32[i];
        if (escaping) {
            if (!Text::isLineBreak(c)) {
                current.push_back(c);
                hasToken = true;
            } else if (c == '\r' && i + 1 < text32.size() && text32[i + 1] == '\n') {
                ++i;  // a continuation written with CR LF
            }
            escaping = false;
        } else if (c == '\\' && quote != '\'') {
            // Inside single quotes a backslash is ordinary text and falls through to the last
            // branch.
            escaping = true;
        } else if (quote == 0 && (c == '\'' || c == '"')) {
            quote = c;
            hasToken = true;
        } else if (quote == 0 && isWhitespace(c)) {
            if (hasToken) push();
            current.clear();
            hasToken = false;
        } else if (quote != 0 && c == quote) {
            quote = 0;
            hasToken = true;
        } else {
            current.push_back(c);
            hasToken = true;
        }
    }
    // Input may stop midway: an unclosed quote still yields its token, and a lone backslash at the
    // end is dropped.
    if (hasToken) push();
    return tokens;
}

std::string join(const std::vector<std::string>& arguments) {
    std::string out;
    for (const auto& argument : arguments) {
        if (&argument != &arguments.front()) out += ' ';
        if (argument.empty()) {
            out += "\"\"";
        } else if (needsQuoting(argument)) {
            out += '"';
            // Going byte by byte is enough, since neither escaped character can occur inside a
            // multi-byte UTF-8 sequence.
            for (char c : argument) {
                if (c == '\\' || c == '"') out += '\\';
                out += c;
            }
            out += '"';
        } else {
            out += argument;
        }
    }
    return out;
}

} // namespace velmo::ShellCommandTokenizer
