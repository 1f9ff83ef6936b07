/*
 * Does case mapping, case folding, code point and grapheme work on UTF-8 text through ICU. The
 * text functions convert to ICU's UTF-16 string with unicode(), work there, and convert back where
 * they return UTF-8. Lengths and indexes in between count UTF-16 units, not bytes or characters.
 * The two category tests take a single code point and need no conversion.
 */
#include "workspace/UnicodeText.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace velmo::UnicodeText {
namespace {

icu::UnicodeString unicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace

std::string uppercased(std::string_view text)
{
    auto value = unicode(text);
    // The length may change: "ß" becomes "SS".
    value.toUpper(icu::Locale::getRoot());
    return utf8(value);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // Full folding makes "Straße" equal "STRASSE". Nothing is normalised, so a precomposed "é"
    // differs from "e" plus a combining accent.
    return unicode(a).caseCompare(unicode(b), U_FOLD_CASE_DEFAULT) == 0;
}

std::u32string codePoints(std::string_view text)
{
    const auto value = unicode(text);
    std::u32string result;
    result.reserve(static_cast<std::size_t>(value.length()));
    for (int32_t index = 0; index < value.length();) {
        const UChar32 codePoint = value.char32At(index);
        result.push_back(static_cast<char32_t>(codePoint));
        // A code point above U+FFFF takes two UTF-16 units, so the step is 2 there and 1
        // elsewhere.
        index += U16_LENGTH(codePoint);
    }
    return result;
}

std::string utf8(std::u32string_view codePoints)
{
    icu::UnicodeString value;
    for (const char32_t codePoint : codePoints)
        value.append(static_cast<UChar32>(codePoint));
    return utf8(value);
}

Prefix graphemePrefix(std::string_view text, std::size_t limit)
{
    const auto value = unicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !characters) {
        // Without break data, code points are the closest unit we have.
        const auto points = codePoints(text);
        if (points.size() <= limit)
            return {std::string(text), false};
        return {UnicodeText::utf8(std::u32string_view(points).substr(0, limit)), true};
    }
    characters->setText(value);
    int32_t end = characters->first();
    for (std::size_t count = 0; count < limit; ++count) {
        const int32_t next = characters->next();
        if (next == icu::BreakIterator::DONE)
            return {std::string(text), false};
        end = next;
    }
    // One more step tells an exact fit from a cut: with limit 2, "ab" is returned whole, while
    // "abc" gives "ab" and is truncated.
    if (characters->next() == icu::BreakIterator::DONE)
        return {std::string(text), false};
    return {utf8(value.tempSubString(0, end)), true};
}

bool isLowercaseLetterOrDecimalDigit(char32_t codePoint)
{
    const auto category = u_charType(static_cast<UChar32>(codePoint));
    return category == U_LOWERCASE_LETTER || category == U_DECIMAL_DIGIT_NUMBER;
}

bool isLetterMarkOrNumber(char32_t codePoint)
{
    // The mask has one bit per general category, so one test covers letters, marks and numbers;
    // "_" is none of them.
    return (U_GET_GC_MASK(static_cast<UChar32>(codePoint)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

} // namespace velmo::UnicodeText
