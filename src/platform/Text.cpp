/*
 * Text helpers over UTF-8 strings: comparing, folding, trimming, splitting, and counting or
 * cutting by user-perceived character. Work that needs Unicode rules converts the input to UTF-16,
 * calls ICU on it and converts the result back, while case mapping, trimming and several tests
 * answer pure ASCII input first, without ICU. The collator is the only state kept between calls,
 * one per thread. When ICU cannot supply a collator or character breaks, the callers fall back to
 * case-folded comparison or to code points. Functions returning string_view point into the
 * caller's text, so that text must outlive the result.
 */
#include "platform/Text.h"

#include "platform/ICUText.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace velmo::Text {
namespace {

using ICUText::length;
using ICUText::utf16;
using ICUText::utf8;

// A process started without LANG gets ICU's "en_US_POSIX", whose collation
// is plain ASCII order; people's names want the language-neutral order then.
const char* collationLocale() {
    const char* locale = uloc_getDefault();
    return std::string_view(locale) == "en_US_POSIX" ? "" : locale;
}

struct CollatorClose {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};

// Collators are not shared between threads; each thread keeps its own.
UCollator* collator() {
    // Built on the thread's first call and closed when the thread ends. The default locale is read
    // at that moment, so a later change of it does not reach a collator that already exists.
    thread_local std::unique_ptr<UCollator, CollatorClose> instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UCollator, CollatorClose> made(ucol_open(collationLocale(), &status));
        // A failed open is tried once more with the root locale. If that fails too, the null
        // pointer is kept for this thread and localizedCaseInsensitiveCompare uses case folding
        // instead.
        if (U_FAILURE(status) || !made) {
            status = U_ZERO_ERROR;
            made.reset(ucol_open("", &status));
            if (U_FAILURE(status)) made.reset();
        }
        // Secondary strength ignores case but not accents: "A" equals "a", while "e" and "é"
        // differ.
        if (made) ucol_setStrength(made.get(), UCOL_SECONDARY);
        return made;
    }();
    return instance.get();
}

struct BreakIteratorClose {
    void operator()(UBreakIterator* breaks) const { ubrk_close(breaks); }
};
using CharacterBreaks = std::unique_ptr<UBreakIterator, BreakIteratorClose>;

// The iterator keeps a pointer to `text`, which must outlive it.
CharacterBreaks characterBreaks(std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    CharacterBreaks characters(ubrk_open(UBRK_CHARACTER, "", text.data(), length(text), &status));
    // Callers test for null and then work in code points.
    if (U_FAILURE(status)) return nullptr;
    return characters;
}

// Each code point of UTF-16 text; an unpaired surrogate is one.
template <typename Visit>
void forEachCodePoint(std::u16string_view text, Visit visit) {
    // U16_NEXT moves the index itself, by two units for a surrogate pair and by one otherwise, so
    // the loop header has no increment.
    for (int32_t index = 0; index < length(text);) {
        UChar32 codePoint = 0;
        U16_NEXT(text.data(), index, length(text), codePoint);
        visit(codePoint);
    }
}

std::u16string caseFolded(std::u16string_view text, uint32_t options) {
    UErrorCode status = U_ZERO_ERROR;
    return ICUText::written(length(text), status, [&](UChar* buffer, int32_t capacity, UErrorCode& error) {
        return u_strFoldCase(buffer, capacity, text.data(), length(text), options, &error);
    });
}

// The text in `form`; as it is when ICU cannot normalise it.
std::u16string normalizedOrSame(const std::u16string& text, ICUText::NormalForm form) {
    return ICUText::normalized(text, form).value_or(text);
}

using CaseMapping = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

// Lower- or upper-cased in the root locale, whatever the user's.
std::string caseMapped(std::string_view text, CaseMapping mapping) {
    const std::u16string value = utf16(text);
    UErrorCode status = U_ZERO_ERROR;
    // The empty locale name means root, so "I" lower-cases to "i" for a Turkish user too. The
    // mapping can change the length ("ß" upper-cases to "SS"), so the output cannot be assumed to
    // fit the input's size.
    return utf8(ICUText::written(length(value), status, [&](UChar* buffer, int32_t capacity, UErrorCode& error) {
        return mapping(buffer, capacity, value.data(), length(value), "", &error);
    }));
}

// -1, 0 or 1 as the texts compare under Unicode case folding.
int caseCompared(std::string_view a, std::string_view b) {
    const std::u16string first = utf16(a), second = utf16(b);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t order =
        u_strCaseCompare(first.data(), length(first), second.data(), length(second), U_FOLD_CASE_DEFAULT, &status);
    // Reduces ICU's order value, of which only the sign matters, to -1, 0 or 1.
    return (order > 0) - (order < 0);
}

// ASCII text is cased, trimmed and split into code points here, as ICU
// would: the launcher reads its server without loading ICU.
bool isASCII(std::string_view text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test without the
    // cast. Empty text counts as ASCII.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

constexpr bool isASCII(char32_t codePoint) { return codePoint < 0x80; }

std::string asciiMapped(std::string_view text, int (*mapping)(int)) {
    std::string mapped(text);
    for (char& c : mapped) c = static_cast<char>(mapping(static_cast<unsigned char>(c)));
    return mapped;
}

// Plain range checks instead of std::tolower and std::toupper keep the result independent of the C
// locale.
int asciiLower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }
int asciiUpper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
bool isASCIILetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isASCIIDigit(char32_t c) { return c >= '0' && c <= '9'; }

// White space as Unicode has it, within ASCII: HT, LF, VT, FF, CR and space.
constexpr std::string_view asciiWhiteSpace = "\t\n\v\f\r ";

bool isValidSpaceSeparator(UChar32 character) {
    // U8_NEXT and U8_PREV report ill-formed bytes as a negative value. It is ruled out before the
    // cast, which would turn it into a huge code point.
    return character >= 0 && isSpaceSeparator(static_cast<char32_t>(character));
}

// Length in bytes of the separator that starts at `offset`, or 0.
int32_t separatorAt(std::string_view text, int32_t offset) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t next = offset;
    UChar32 character = 0;
    // Moves `next` past the whole character, so the difference is its width: 1 for a space, 3 for
    // U+3000.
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
    // The collator reads the UTF-8 directly, without a conversion. A missing collator or a failed
    // comparison both end in the case-folded comparison below.
    if (auto* c = collator()) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result = ucol_strcollUTF8(c, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                         static_cast<int32_t>(b.size()), &status);
        if (U_SUCCESS(status)) return static_cast<int>(result);
    }
    return caseCompared(a, b);
}

std::string foldCaseAndDiacritics(std::string_view text) {
    // ASCII has no marks to strip, and folds as it lowercases.
    if (isASCII(text)) return asciiMapped(text, asciiLower);
    // Decomposing first splits a letter from its accent, so the accent can be dropped alone: "É"
    // becomes "E" and U+0301, then "E", then "e". A letter without a decomposition, such as "Ø",
    // keeps its stroke and only folds to "ø". The result is not composed again, so both sides of a
    // search must come through this function.
    const std::u16string decomposed = normalizedOrSame(utf16(text), ICUText::NormalForm::decomposed);
    std::u16string stripped;
    forEachCodePoint(decomposed, [&](UChar32 c) {
        if (u_charType(c) != U_NON_SPACING_MARK) ICUText::append(stripped, c);
    });
    return utf8(caseFolded(stripped, U_FOLD_CASE_DEFAULT));
}

std::string lowercased(std::string_view text) {
    if (isASCII(text)) return asciiMapped(text, asciiLower);
    return caseMapped(text, u_strToLower);
}

std::string uppercased(std::string_view text) {
    if (isASCII(text)) return asciiMapped(text, asciiUpper);
    return caseMapped(text, u_strToUpper);
}

std::string trimmed(std::string_view text) {
    if (isASCII(text)) return std::string(trimmingCharacters(text, asciiWhiteSpace));
    const std::u16string value = utf16(text);
    const UChar* units = value.data();
    int32_t start = 0, end = length(value);
    // Each pass reads one whole code point and moves `start` only if it was white space, so a
    // surrogate pair is never split. Text of nothing but white space ends with `start` equal to
    // `end`, the second loop is skipped and the result is empty.
    while (start < end) {
        int32_t next = start;
        UChar32 c = 0;
        U16_NEXT(units, next, end, c);
        if (!u_isUWhiteSpace(c)) break;
        start = next;
    }
    while (end > start) {
        int32_t last = end;
        UChar32 c = 0;
        // Reading back with 0 as the limit cannot run past `start`: the loop above stopped at a
        // character that is not white space, and this loop stops there as well.
        U16_PREV(units, 0, last, c);
        if (!u_isUWhiteSpace(c)) break;
        end = last;
    }
    return utf8(std::u16string_view(value).substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

bool containsCaseInsensitive(std::string_view haystack, std::string_view needle) {
    // An empty needle is found nowhere, as ICU's strings have it.
    if (isASCII(haystack) && isASCII(needle))
        return !needle.empty() && asciiMapped(haystack, asciiLower).find(asciiMapped(needle, asciiLower)) != std::string::npos;
    // Reached when either text has a byte outside ASCII, because such characters can fold to
    // ASCII: the Kelvin sign folds to "k", and "ß" to "ss", so "STRASSE" is found in "Straße".
    // Nothing is normalised here, so a composed "é" does not match a decomposed one.
    const std::u16string folded = caseFolded(utf16(haystack), U_FOLD_CASE_DEFAULT);
    const std::u16string foldedNeedle = caseFolded(utf16(needle), U_FOLD_CASE_DEFAULT);
    // u_strFindFirst reports an empty needle as found at the start, which would contradict the
    // ASCII branch.
    if (foldedNeedle.empty()) return false;
    return u_strFindFirst(folded.data(), length(folded), foldedNeedle.data(), length(foldedNeedle)) != nullptr;
}

std::string localizedCaseFolded(std::string_view text) {
    char language[ULOC_LANG_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    // There is no ASCII shortcut in this function, since even the plain letter "I" folds
    // differently by language.
    uloc_getLanguage(uloc_getDefault(), language, ULOC_LANG_CAPACITY, &status);
    const std::string_view languageCode = U_SUCCESS(status) ? language : "";
    // With the special option "I" folds to "ı" and "İ" to "i"; by default "I" folds to "i". If the
    // language cannot be read, the default applies.
    const uint32_t options =
        languageCode == "tr" || languageCode == "az" ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT;
    const std::u16string folded = caseFolded(normalizedOrSame(utf16(text), ICUText::NormalForm::composed), options);
    // Folding may leave a letter and its mark apart again.
    return utf8(normalizedOrSame(folded, ICUText::NormalForm::composed));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Both texts must be ASCII for the shortcut, as an ASCII letter can equal a character outside
    // ASCII: "k" and the Kelvin sign.
    if (isASCII(a) && isASCII(b)) return asciiMapped(a, asciiLower) == asciiMapped(b, asciiLower);
    return caseCompared(a, b) == 0;
}

std::string_view trimmingSpaceSeparators(std::string_view text) {
    auto start = int32_t{0};
    auto end = static_cast<int32_t>(text.size());
    while (start < end) {
        // Cutting the view at `end` keeps the decoder from reading beyond the part still under
        // consideration. Width 0 means a character to keep or an ill-formed byte, and both stop
        // the trimming.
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

std::string counted(std::int64_t count, std::string_view singular, std::string_view plural) {
    // Only exactly 1 takes the singular, so -1 takes the plural.
    return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

std::string_view trimmingCharacters(std::string_view text, std::string_view characters) {
    const std::size_t first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) return {};
    // The search from the back cannot fail here, because the byte at `first` already qualifies.
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

std::vector<std::string> splitDroppingEmpty(std::string_view text, char delimiter) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further delimiter, find gives npos and min turns that into the end of the
        // text. For "a::b:" the ranges are 0-1, 2-2, 3-4 and 5-5, and the empty ones are skipped.
        // Start equal to the size is a valid search position, and the step past it ends the loop.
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
            // Stepping by single bytes cannot match inside another character, since each break
            // sequence starts with an ASCII byte or a UTF-8 lead byte.
            ++offset;
            continue;
        }
        // In "a\r\nb" the CR closes "a" and sets `start` to the LF, which then ends an empty piece
        // that is not stored.
        if (offset > start) lines.push_back(text.substr(start, offset - start));
        offset += width;
        start = offset;
    }
    if (text.size() > start) lines.push_back(text.substr(start));
    return lines;
}

std::u32string codePoints(std::string_view text) {
    if (isASCII(text)) return std::u32string(text.begin(), text.end());
    const std::u16string value = utf16(text);
    std::u32string result;
    // UTF-16 never has fewer units than code points, so this reservation is enough.
    result.reserve(value.size());
    forEachCodePoint(value, [&](UChar32 codePoint) { result.push_back(static_cast<char32_t>(codePoint)); });
    return result;
}

std::string utf8(std::u32string_view codePoints) {
    // The lambda picks the code point overload of isASCII; the bare overloaded name could not be
    // passed as a predicate.
    if (std::all_of(codePoints.begin(), codePoints.end(), [](char32_t c) { return isASCII(c); }))
        return std::string(codePoints.begin(), codePoints.end());
    std::u16string value;
    for (const char32_t codePoint : codePoints) ICUText::append(value, static_cast<UChar32>(codePoint));
    // The UTF-16 argument selects the ICUText conversion, so this is no recursion.
    return utf8(value);
}

std::size_t characterCount(std::string_view text) {
    // Must stay a named local: the break iterator points into it for as long as it is used.
    const std::u16string value = utf16(text);
    const auto characters = characterBreaks(value);
    if (!characters) return codePoints(text).size();
    std::size_t count = 0;
    // A fresh iterator stands at the start, so each boundary found closes one character. "e"
    // followed by U+0301 counts as one, and empty text gives 0.
    for (int32_t boundary = ubrk_next(characters.get()); boundary != UBRK_DONE; boundary = ubrk_next(characters.get()))
        ++count;
    return count;
}

Prefix graphemePrefix(std::string_view text, std::size_t limit) {
    const std::u16string value = utf16(text);
    const auto characters = characterBreaks(value);
    if (!characters) {
        // Without break data, code points are the closest unit we have.
        const std::u32string points = codePoints(text);
        if (points.size() <= limit) return {std::string(text), false};
        return {utf8(std::u32string_view(points).substr(0, limit)), true};
    }
    // With a limit of 0 the loop below does not run and `end` stays 0, so text that is not empty
    // gives an empty, truncated prefix.
    int32_t end = ubrk_first(characters.get());
    for (std::size_t count = 0; count < limit; ++count) {
        const int32_t next = ubrk_next(characters.get());
        // The text ran out before the limit, so the input is returned as it came, without a trip
        // through UTF-16.
        if (next == UBRK_DONE) return {std::string(text), false};
        end = next;
    }
    // One step further tells an exact fit from a cut. "abc" with limit 3 has no boundary after 3
    // and is whole; with limit 2, `end` is 2 and boundary 3 follows, giving "ab", truncated.
    if (ubrk_next(characters.get()) == UBRK_DONE) return {std::string(text), false};
    return {utf8(std::u16string_view(value).substr(0, static_cast<size_t>(end))), true};
}

bool isLineBreak(char32_t codePoint) {
    // The same set nonEmptyLines holds as UTF-8 bytes; a change to one belongs in both.
    return (codePoint >= 0x0A && codePoint <= 0x0D) || codePoint == 0x85 || codePoint == 0x2028 ||
           codePoint == 0x2029;
}

bool isSpaceSeparator(char32_t codePoint) {
    // The tab needs naming, because Unicode classes it as a control character and not as Zs.
    // Beyond ASCII the category decides, so U+00A0, the no-break space, counts too.
    if (isASCII(codePoint)) return codePoint == U'\t' || codePoint == U' ';
    return u_charType(static_cast<UChar32>(codePoint)) == U_SPACE_SEPARATOR;
}

bool isLowercaseLetterOrDecimalDigit(char32_t codePoint) {
    if (isASCII(codePoint)) return (codePoint >= 'a' && codePoint <= 'z') || isASCIIDigit(codePoint);
    const auto category = u_charType(static_cast<UChar32>(codePoint));
    return category == U_LOWERCASE_LETTER || category == U_DECIMAL_DIGIT_NUMBER;
}

bool isLetterOrNumber(char32_t codePoint) {
    if (isASCII(codePoint)) return isASCIILetter(codePoint) || isASCIIDigit(codePoint);
    // The mask turns the category into one bit, so one test covers all letter and number
    // categories. Numbers go beyond decimal digits: "½" and "Ⅷ" pass.
    return (U_GET_GC_MASK(static_cast<UChar32>(codePoint)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

bool isLetterMarkOrNumber(char32_t codePoint) {
    if (isASCII(codePoint)) return isASCIILetter(codePoint) || isASCIIDigit(codePoint);
    // Marks are what this adds to isLetterOrNumber: U+0301 passes here and fails there. ASCII has
    // no marks, so the branch above is the same in both.
    return (U_GET_GC_MASK(static_cast<UChar32>(codePoint)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

} // namespace velmo::Text
