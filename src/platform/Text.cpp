#include "platform/Text.h"

#include "platform/ICUText.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace velmo::Text {
namespace {

using ICUText::unicode;
using ICUText::utf8;

// A process started without LANG gets ICU's "en_US_POSIX", whose collation
// is plain ASCII order; people's names want the language-neutral order then.
icu::Locale collationLocale() {
    const icu::Locale& locale = icu::Locale::getDefault();
    if (std::string_view(locale.getName()) == "en_US_POSIX") return icu::Locale::getRoot();
    return locale;
}

// Collators are not shared between threads; each thread keeps its own.
icu::Collator* collator() {
    thread_local std::unique_ptr<icu::Collator> instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(collationLocale(), status));
        if (U_FAILURE(status) || !made) {
            status = U_ZERO_ERROR;
            made.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
        if (made) made->setStrength(icu::Collator::SECONDARY);
        return made;
    }();
    return instance.get();
}

std::unique_ptr<icu::BreakIterator> characterBreaks() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return nullptr;
    return characters;
}

bool isValidSpaceSeparator(UChar32 character) {
    return character >= 0 && isSpaceSeparator(static_cast<char32_t>(character));
}

// Length in bytes of the separator that starts at `offset`, or 0.
int32_t separatorAt(std::string_view text, int32_t offset) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t next = offset;
    UChar32 character = 0;
    U8_NEXT(bytes, next, length, character);
    return isValidSpaceSeparator(character) ? next - offset : 0;
}

// Length in bytes of the separator that ends at `end`, or 0.
int32_t separatorBefore(std::string_view text, int32_t end) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t previous = end;
    UChar32 character = 0;
    U8_PREV(bytes, 0, previous, character);
    return isValidSpaceSeparator(character) ? end - previous : 0;
}

} // namespace

int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b) {
    if (auto* c = collator()) {
        UErrorCode status = U_ZERO_ERROR;
        UCollationResult result = c->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                                 icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        if (U_SUCCESS(status)) return static_cast<int>(result);
    }
    return unicode(a).caseCompare(unicode(b), U_FOLD_CASE_DEFAULT);
}

std::string foldCaseAndDiacritics(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(unicode(text), status) : unicode(text);
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < decomposed.length();) {
        UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) stripped.append(c);
        i += U16_LENGTH(c);
    }
    stripped.foldCase(U_FOLD_CASE_DEFAULT);
    return utf8(stripped);
}

std::string lowercased(std::string_view text) {
    icu::UnicodeString value = unicode(text);
    value.toLower(icu::Locale::getRoot());
    return utf8(value);
}

std::string uppercased(std::string_view text) {
    icu::UnicodeString value = unicode(text);
    value.toUpper(icu::Locale::getRoot());
    return utf8(value);
}

std::string trimmed(std::string_view text) {
    icu::UnicodeString value = unicode(text);
    int32_t start = 0, end = value.length();
    while (start < end && u_isUWhiteSpace(value.char32At(start))) start += U16_LENGTH(value.char32At(start));
    while (end > start) {
        int32_t last = value.moveIndex32(end, -1);
        if (!u_isUWhiteSpace(value.char32At(last))) break;
        end = last;
    }
    return utf8(value.tempSubStringBetween(start, end));
}

bool containsCaseInsensitive(std::string_view haystack, std::string_view needle) {
    icu::UnicodeString folded = unicode(haystack).foldCase(U_FOLD_CASE_DEFAULT);
    return folded.indexOf(unicode(needle).foldCase(U_FOLD_CASE_DEFAULT)) >= 0;
}

std::string localizedCaseFolded(std::string_view text) {
    const std::string_view language = icu::Locale::getDefault().getLanguage();
    const uint32_t options = language == "tr" || language == "az" ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* composed = icu::Normalizer2::getNFCInstance(status);
    icu::UnicodeString value = unicode(text);
    if (U_SUCCESS(status)) value = composed->normalize(value, status);
    if (U_FAILURE(status)) value = unicode(text);
    value.foldCase(options);
    // Folding may leave a letter and its mark apart again.
    status = U_ZERO_ERROR;
    if (composed) {
        icu::UnicodeString recomposed = composed->normalize(value, status);
        if (U_SUCCESS(status)) value = recomposed;
    }
    return utf8(value);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return unicode(a).caseCompare(unicode(b), U_FOLD_CASE_DEFAULT) == 0;
}

std::string_view trimmingSpaceSeparators(std::string_view text) {
    auto start = int32_t{0};
    auto end = static_cast<int32_t>(text.size());
    while (start < end) {
        const int32_t width = separatorAt(text.substr(0, static_cast<size_t>(end)), start);
        if (width == 0) break;
        start += width;
    }
    while (end > start) {
        const int32_t width = separatorBefore(text.substr(0, static_cast<size_t>(end)), end);
        if (width == 0) break;
        end -= width;
    }
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) text += separator;
        text += part;
    }
    return text;
}

std::string_view trimmingCharacters(std::string_view text, std::string_view characters) {
    const std::size_t first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

std::vector<std::string> splitDroppingEmpty(std::string_view text, char delimiter) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(delimiter, start), text.size());
        if (end > start) pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::vector<std::string_view> nonEmptyLines(std::string_view text) {
    // In UTF-8: LF, VT, FF, CR, NEL, LINE SEPARATOR and PARAGRAPH SEPARATOR.
    static constexpr std::string_view lineBreaks[] = {"\n", "\v", "\f", "\r", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};
    const auto breakWidthAt = [text](std::size_t offset) -> std::size_t {
        for (const std::string_view lineBreak : lineBreaks)
            if (text.substr(offset).starts_with(lineBreak)) return lineBreak.size();
        return 0;
    };
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t width = breakWidthAt(offset);
        if (width == 0) {
            ++offset;
            continue;
        }
        if (offset > start) lines.push_back(text.substr(start, offset - start));
        offset += width;
        start = offset;
    }
    if (text.size() > start) lines.push_back(text.substr(start));
    return lines;
}

std::u32string codePoints(std::string_view text) {
    const icu::UnicodeString value = unicode(text);
    std::u32string result;
    result.reserve(static_cast<std::size_t>(value.length()));
    for (int32_t index = 0; index < value.length();) {
        const UChar32 codePoint = value.char32At(index);
        result.push_back(static_cast<char32_t>(codePoint));
        index += U16_LENGTH(codePoint);
    }
    return result;
}

std::string utf8(std::u32string_view codePoints) {
    icu::UnicodeString value;
    for (const char32_t codePoint : codePoints) value.append(static_cast<UChar32>(codePoint));
    return utf8(value);
}

std::size_t characterCount(std::string_view text) {
    const icu::UnicodeString value = unicode(text);
    const auto characters = characterBreaks();
    if (!characters) return static_cast<std::size_t>(value.countChar32());
    characters->setText(value);
    std::size_t count = 0;
    for (int32_t boundary = characters->next(); boundary != icu::BreakIterator::DONE; boundary = characters->next())
        ++count;
    return count;
}

Prefix graphemePrefix(std::string_view text, std::size_t limit) {
    const icu::UnicodeString value = unicode(text);
    const auto characters = characterBreaks();
    if (!characters) {
        // Without break data, code points are the closest unit we have.
        const std::u32string points = codePoints(text);
        if (points.size() <= limit) return {std::string(text), false};
        return {utf8(std::u32string_view(points).substr(0, limit)), true};
    }
    characters->setText(value);
    int32_t end = characters->first();
    for (std::size_t count = 0; count < limit; ++count) {
        const int32_t next = characters->next();
        if (next == icu::BreakIterator::DONE) return {std::string(text), false};
        end = next;
    }
    if (characters->next() == icu::BreakIterator::DONE) return {std::string(text), false};
    return {utf8(value.tempSubString(0, end)), true};
}

bool isLineBreak(char32_t codePoint) {
    return (codePoint >= 0x0A && codePoint <= 0x0D) || codePoint == 0x85 || codePoint == 0x2028 ||
           codePoint == 0x2029;
}

bool isSpaceSeparator(char32_t codePoint) {
    return codePoint == U'\t' || u_charType(static_cast<UChar32>(codePoint)) == U_SPACE_SEPARATOR;
}

bool isLowercaseLetterOrDecimalDigit(char32_t codePoint) {
    const auto category = u_charType(static_cast<UChar32>(codePoint));
    return category == U_LOWERCASE_LETTER || category == U_DECIMAL_DIGIT_NUMBER;
}

bool isLetterOrNumber(char32_t codePoint) {
    return (U_GET_GC_MASK(static_cast<UChar32>(codePoint)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

bool isLetterMarkOrNumber(char32_t codePoint) {
    return (U_GET_GC_MASK(static_cast<UChar32>(codePoint)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

} // namespace velmo::Text
