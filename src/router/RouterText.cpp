#include "router/RouterText.h"

#include "platform/ICUText.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>

namespace velmo::RouterText {
namespace {

using ICUText::unicode;
using ICUText::utf8;

// Calls `visit` with the start and end of every grapheme cluster; code
// points stand in when ICU has no break data.
template <typename Visit>
void forEachGrapheme(const icu::UnicodeString& text, Visit visit) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !characters) {
        for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) visit(i, text.moveIndex32(i, 1));
        return;
    }
    characters->setText(text);
    for (int32_t start = characters->first(), end = characters->next(); end != icu::BreakIterator::DONE;
         start = end, end = characters->next())
        visit(start, end);
}

} // namespace

std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> result;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t breakLength = 0;
        if (c == '\n' || c == '\v' || c == '\f') breakLength = 1;
        else if (c == '\r') breakLength = i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) breakLength = 2;
        else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                 (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9))
            breakLength = 3;
        if (breakLength == 0) {
            current += text[i];
            continue;
        }
        result.push_back(std::move(current));
        current.clear();
        i += breakLength - 1;
    }
    result.push_back(std::move(current));
    return result;
}

std::vector<std::string> alphanumericRuns(std::string_view text) {
    const icu::UnicodeString value = unicode(text);
    std::vector<std::string> runs;
    icu::UnicodeString current;
    for (int32_t i = 0; i < value.length(); i = value.moveIndex32(i, 1)) {
        const UChar32 c = value.char32At(i);
        if (Text::isLetterMarkOrNumber(static_cast<char32_t>(c))) {
            current.append(c);
        } else if (!current.isEmpty()) {
            runs.push_back(utf8(current));
            current.remove();
        }
    }
    if (!current.isEmpty()) runs.push_back(utf8(current));
    return runs;
}

std::string hyphenatingNonAlphanumerics(std::string_view text) {
    const icu::UnicodeString value = unicode(text);
    icu::UnicodeString out;
    forEachGrapheme(value, [&](int32_t start, int32_t end) {
        if (Text::isLetterOrNumber(static_cast<char32_t>(value.char32At(start)))) out.append(value, start, end - start);
        else out.append(static_cast<UChar>('-'));
    });
    return utf8(out);
}

} // namespace velmo::RouterText
