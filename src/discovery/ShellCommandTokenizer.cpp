#include "discovery/ShellCommandTokenizer.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace velmo::ShellCommandTokenizer {
namespace {

bool isLineBreak(UChar32 c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isWhitespace(UChar32 c) { return u_isUWhiteSpace(c); }

// The text's Unicode scalars. A walk by grapheme clusters would let a
// combining mark or a prepended character swallow the space or quote next to
// it, so that tokenize(join(arguments)) no longer gave the arguments back.
std::vector<UChar32> scalars(std::string_view text) {
    icu::UnicodeString source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::vector<UChar32> out;
    out.reserve(static_cast<size_t>(source.length()));
    for (int32_t i = 0; i < source.length(); i += U16_LENGTH(source.char32At(i))) out.push_back(source.char32At(i));
    return out;
}

bool needsQuoting(std::string_view argument) {
    for (char c : std::string_view("\"'\\$`")) {
        if (argument.find(c) != std::string_view::npos) return true;
    }
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(argument.data(), static_cast<int32_t>(argument.size())));
    for (int32_t i = 0; i < text.length();) {
        UChar32 c = text.char32At(i);
        if (isWhitespace(c)) return true;
        i += U16_LENGTH(c);
    }
    return false;
}

} // namespace

std::vector<std::string> tokenize(std::string_view text) {
    std::vector<std::string> tokens;
    icu::UnicodeString current;
    UChar32 quote = 0;
    bool escaping = false, hasToken = false;
    auto push = [&] {
        std::string token;
        current.toUTF8String(token);
        tokens.push_back(std::move(token));
        current.remove();
    };
    const std::vector<UChar32> text32 = scalars(text);
    for (size_t i = 0; i < text32.size(); ++i) {
        const UChar32 c = text32[i];
        if (escaping) {
            if (!isLineBreak(c)) {
                current.append(c);
                hasToken = true;
            } else if (c == '\r' && i + 1 < text32.size() && text32[i + 1] == '\n') {
                ++i;  // a continuation written with CR LF
            }
            escaping = false;
        } else if (c == '\\' && quote != '\'') {
            escaping = true;
        } else if (quote == 0 && (c == '\'' || c == '"')) {
            quote = c;
            hasToken = true;
        } else if (quote == 0 && isWhitespace(c)) {
            if (hasToken) push();
            current.remove();
            hasToken = false;
        } else if (quote != 0 && c == quote) {
            quote = 0;
            hasToken = true;
        } else {
            current.append(c);
            hasToken = true;
        }
    }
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
