#include "discovery/ShellCommandTokenizer.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace velmo::ShellCommandTokenizer {
namespace {

bool isLineBreak(UChar32 c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isWhitespace(UChar32 c) { return u_isUWhiteSpace(c); }

// The text's grapheme clusters, each with its first scalar.
struct Character {
    icu::UnicodeString text;
    UChar32 first;
};

std::vector<Character> characters(std::string_view text) {
    icu::UnicodeString source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::vector<Character> out;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> graphemes(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !graphemes) {
        for (int32_t i = 0; i < source.length();) {
            UChar32 c = source.char32At(i);
            int32_t length = U16_LENGTH(c);
            out.push_back({icu::UnicodeString(source, i, length), c});
            i += length;
        }
        return out;
    }
    graphemes->setText(source);
    for (int32_t start = graphemes->first(), end = graphemes->next(); end != icu::BreakIterator::DONE;
         start = end, end = graphemes->next()) {
        out.push_back({icu::UnicodeString(source, start, end - start), source.char32At(start)});
    }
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
    for (const Character& character : characters(text)) {
        const UChar32 c = character.first;
        const bool single = character.text.length() == U16_LENGTH(c);
        if (escaping) {
            if (!isLineBreak(c)) {
                current.append(character.text);
                hasToken = true;
            }
            escaping = false;
        } else if (single && c == '\\' && quote != '\'') {
            escaping = true;
        } else if (quote == 0 && single && (c == '\'' || c == '"')) {
            quote = c;
            hasToken = true;
        } else if (quote == 0 && isWhitespace(c)) {
            if (hasToken) push();
            current.remove();
            hasToken = false;
        } else if (quote != 0 && single && c == quote) {
            quote = 0;
            hasToken = true;
        } else {
            current.append(character.text);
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
