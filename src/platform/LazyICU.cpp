// The ICU functions our code calls, opening ICU's common and
// internationalisation libraries on first use (see LazyLibrary.h). ICU's
// headers give every function a name with the installed version's suffix
// (ucol_open is ucol_open_72): the stubs and the names looked up follow them,
// and the library names come from the same version.
//
// Our own definitions are hidden (VELMO_LAZY_STUB); ICU's headers would
// declare them exported.
#define U_EXPORT
#include "platform/LazyLibrary.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/unorm2.h>
#include <unicode/unum.h>
#include <unicode/uregex.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>
#include <unicode/uvernum.h>

namespace {

// The version macro is a string literal and joins the name at compile time: with version 72 this
// opens "libicuuc.so.72". It has to agree with the suffix that the same headers put on the
// function names, or the lookups would ask for names the library does not have.
velmo::LazyLibrary& commonLibrary() {
    static velmo::LazyLibrary library("libicuuc.so." U_ICU_VERSION_SHORT);
    return library;
}

// Collation, date and number formatting and regular expressions live in this second library. Break
// iterators, normalisation and locales are in the common one, so a new stub must name the library
// that really exports its function.
velmo::LazyLibrary& internationalLibrary() {
    static velmo::LazyLibrary library("libicui18n.so." U_ICU_VERSION_SHORT);
    return library;
}

} // namespace

// Strings and UTF-8.

VELMO_LAZY_STUB UChar*(u_strFromUTF8WithSub)(UChar* dest, int32_t destCapacity, int32_t* pDestLength,
                                               const char* src, int32_t srcLength, UChar32 subchar,
                                               int32_t* pNumSubstitutions, UErrorCode* pErrorCode) {
    // Ill-formed input becomes `subchar` and is counted, rather than failing the call. As with the
    // other calls that take one, an error code that already holds a failure makes ICU do nothing,
    // so it must start as U_ZERO_ERROR.
    VELMO_LAZY_FUNCTION(commonLibrary(), u_strFromUTF8WithSub);
    return real(dest, destCapacity, pDestLength, src, srcLength, subchar, pNumSubstitutions, pErrorCode);
}

// One UTF-16 unit becomes at most 3 bytes, so 4 units fit in 12 as long as `subchar` is no longer
// than that. Too small a buffer reports an overflow error along with the length needed, and the
// error must be reset before trying again.
VELMO_LAZY_STUB char*(u_strToUTF8WithSub)(char* dest, int32_t destCapacity, int32_t* pDestLength, const UChar* src,
                                           int32_t srcLength, UChar32 subchar, int32_t* pNumSubstitutions,
                                           UErrorCode* pErrorCode) {
    VELMO_LAZY_FUNCTION(commonLibrary(), u_strToUTF8WithSub);
    return real(dest, destCapacity, pDestLength, src, srcLength, subchar, pNumSubstitutions, pErrorCode);
}

// Calls to this come from the U8_PREV macro in utf8.h, which expands to one when the byte before
// the index is not ASCII. It therefore needs a stub even if no source names it. `pi` is moved back
// to the start of the character.
VELMO_LAZY_STUB UChar32(utf8_prevCharSafeBody)(const uint8_t* s, int32_t start, int32_t* pi, UChar32 c,
                                                UBool strict) {
    VELMO_LAZY_FUNCTION(commonLibrary(), utf8_prevCharSafeBody);
    return real(s, start, pi, c, strict);
}

// Folding can lengthen text: "ß" is 1 unit and folds to "ss", which is 2. The source length is not
// always enough capacity.
VELMO_LAZY_STUB int32_t(u_strFoldCase)(UChar* dest, int32_t destCapacity, const UChar* src, int32_t srcLength,
                                        uint32_t options, UErrorCode* pErrorCode) {
    VELMO_LAZY_FUNCTION(commonLibrary(), u_strFoldCase);
    return real(dest, destCapacity, src, srcLength, options, pErrorCode);
}

// The locale changes the result: "I" becomes a dotless "ı" in Turkish. Pass "" for the same result
// everywhere; null means the default locale.
VELMO_LAZY_STUB int32_t(u_strToLower)(UChar* dest, int32_t destCapacity, const UChar* src, int32_t srcLength,
                                       const char* locale, UErrorCode* pErrorCode) {
    VELMO_LAZY_FUNCTION(commonLibrary(), u_strToLower);
    return real(dest, destCapacity, src, srcLength, locale, pErrorCode);
}

// This can grow the text as well, as "ß" becomes "SS".
VELMO_LAZY_STUB int32_t(u_strToUpper)(UChar* dest, int32_t destCapacity, const UChar* src, int32_t srcLength,
                                       const char* locale, UErrorCode* pErrorCode) {
    VELMO_LAZY_FUNCTION(commonLibrary(), u_strToUpper);
    return real(dest, destCapacity, src, srcLength, locale, pErrorCode);
}

// Compares as if both sides were case-folded, without the caller needing buffers for them. Zero
// means equal.
VELMO_LAZY_STUB int32_t(u_strCaseCompare)(const UChar* s1, int32_t length1, const UChar* s2, int32_t length2,
                                           uint32_t options, UErrorCode* pErrorCode) {
    VELMO_LAZY_FUNCTION(commonLibrary(), u_strCaseCompare);
    return real(s1, length1, s2, length2, options, pErrorCode);
}

// The result points into `s`, or is null when nothing matches, so it lasts only as long as that
// text.
VELMO_LAZY_STUB UChar*(u_strFindFirst)(const UChar* s, int32_t length, const UChar* substring,
                                        int32_t subLength) {
    VELMO_LAZY_FUNCTION(commonLibrary(), u_strFindFirst);
    return real(s, length, substring, subLength);
}

// Character properties.

VELMO_LAZY_STUB int8_t(u_charType)(UChar32 c) {
    VELMO_LAZY_FUNCTION(commonLibrary(), u_charType);
    return real(c);
}

// Follows the Unicode White_Space property, which includes the no-break space; ICU's
// u_isWhitespace leaves that out.
VELMO_LAZY_STUB UBool(u_isUWhiteSpace)(UChar32 c) {
    VELMO_LAZY_FUNCTION(commonLibrary(), u_isUWhiteSpace);
    return real(c);
}

// Tests the Uppercase property, which is wider than the category of uppercase letters: the Roman
// numeral "Ⅰ" has it although it is a number.
VELMO_LAZY_STUB UBool(u_isUUppercase)(UChar32 c) {
    VELMO_LAZY_FUNCTION(commonLibrary(), u_isUUppercase);
    return real(c);
}

VELMO_LAZY_STUB UBool(u_isalpha)(UChar32 c) {
    VELMO_LAZY_FUNCTION(commonLibrary(), u_isalpha);
    return real(c);
}

// Letters and decimal digits only, so a combining mark is neither.
VELMO_LAZY_STUB UBool(u_isalnum)(UChar32 c) {
    VELMO_LAZY_FUNCTION(commonLibrary(), u_isalnum);
    return real(c);
}

// Normalisation.

VELMO_LAZY_STUB const UNormalizer2*(unorm2_getNFCInstance)(UErrorCode* pErrorCode) {
    VELMO_LAZY_FUNCTION(commonLibrary(), unorm2_getNFCInstance);
    return real(pErrorCode);
}

// The instance belongs to ICU and is shared, so it is never closed, and the same holds for the NFC
// one. Decomposing lengthens text: a precomposed "é" of 1 unit becomes 2.
VELMO_LAZY_STUB const UNormalizer2*(unorm2_getNFDInstance)(UErrorCode* pErrorCode) {
    VELMO_LAZY_FUNCTION(commonLibrary(), unorm2_getNFDInstance);
    return real(pErrorCode);
}

// `norm2` decides the form, NFC or NFD. Source and destination must be different buffers.
VELMO_LAZY_STUB int32_t(unorm2_normalize)(const UNormalizer2* norm2, const UChar* src, int32_t length, UChar* dest,
                                           int32_t capacity, UErrorCode* pErrorCode) {
    VELMO_LAZY_FUNCTION(commonLibrary(), unorm2_normalize);
    return real(norm2, src, length, dest, capacity, pErrorCode);
}

// Locales.

VELMO_LAZY_STUB const char*(uloc_getDefault)(void) {
    VELMO_LAZY_FUNCTION(commonLibrary(), uloc_getDefault);
    return real();
}

// Changes the default for the whole process, and with it later calls that pass a null locale.
VELMO_LAZY_STUB void(uloc_setDefault)(const char* localeID, UErrorCode* status) {
    VELMO_LAZY_FUNCTION(commonLibrary(), uloc_setDefault);
    real(localeID, status);
}

// Returns the length of the language code: "en_GB" gives 2 and writes "en".
VELMO_LAZY_STUB int32_t(uloc_getLanguage)(const char* localeID, char* language, int32_t languageCapacity,
                                           UErrorCode* err) {
    VELMO_LAZY_FUNCTION(commonLibrary(), uloc_getLanguage);
    return real(localeID, language, languageCapacity, err);
}

// User-perceived characters.

VELMO_LAZY_STUB UBreakIterator*(ubrk_open)(UBreakIteratorType type, const char* locale, const UChar* text,
                                            int32_t textLength, UErrorCode* status) {
    // The iterator refers to the text without copying it, so the text must stay alive and
    // unchanged until ubrk_close.
    VELMO_LAZY_FUNCTION(commonLibrary(), ubrk_open);
    return real(type, locale, text, textLength, status);
}

VELMO_LAZY_STUB void(ubrk_close)(UBreakIterator* bi) {
    VELMO_LAZY_FUNCTION(commonLibrary(), ubrk_close);
    real(bi);
}

VELMO_LAZY_STUB int32_t(ubrk_first)(UBreakIterator* bi) {
    VELMO_LAZY_FUNCTION(commonLibrary(), ubrk_first);
    return real(bi);
}

// Returns the next boundary, or UBRK_DONE (-1) after the last. For characters, "e", a combining
// acute and "x" are 3 units: ubrk_first gives 0, then this gives 2, 3 and -1.
VELMO_LAZY_STUB int32_t(ubrk_next)(UBreakIterator* bi) {
    VELMO_LAZY_FUNCTION(commonLibrary(), ubrk_next);
    return real(bi);
}

// Collation.

VELMO_LAZY_STUB UCollator*(ucol_open)(const char* loc, UErrorCode* status) {
    // Falling back to another locale's rules sets a warning, which is not U_ZERO_ERROR, so success
    // is tested with U_SUCCESS or U_FAILURE.
    VELMO_LAZY_FUNCTION(internationalLibrary(), ucol_open);
    return real(loc, status);
}

VELMO_LAZY_STUB void(ucol_close)(UCollator* coll) {
    VELMO_LAZY_FUNCTION(internationalLibrary(), ucol_close);
    real(coll);
}

// Alters the collator itself, so set the strength before threads share it.
VELMO_LAZY_STUB void(ucol_setStrength)(UCollator* coll, UCollationStrength strength) {
    VELMO_LAZY_FUNCTION(internationalLibrary(), ucol_setStrength);
    real(coll, strength);
}

// Lengths are in bytes, not UTF-16 units, so UTF-8 text is compared without converting it first.
VELMO_LAZY_STUB UCollationResult(ucol_strcollUTF8)(const UCollator* coll, const char* source, int32_t sourceLength,
                                                    const char* target, int32_t targetLength, UErrorCode* status) {
    VELMO_LAZY_FUNCTION(internationalLibrary(), ucol_strcollUTF8);
    return real(coll, source, sourceLength, target, targetLength, status);
}

// Dates and numbers.

VELMO_LAZY_STUB UDateFormat*(udat_open)(UDateFormatStyle timeStyle, UDateFormatStyle dateStyle, const char* locale,
                                         const UChar* tzID, int32_t tzIDLength, const UChar* pattern,
                                         int32_t patternLength, UErrorCode* status) {
    // The time style comes before the date style, and both have the same type, so swapped
    // arguments would still compile.
    VELMO_LAZY_FUNCTION(internationalLibrary(), udat_open);
    return real(timeStyle, dateStyle, locale, tzID, tzIDLength, pattern, patternLength, status);
}

VELMO_LAZY_STUB void(udat_close)(UDateFormat* format) {
    VELMO_LAZY_FUNCTION(internationalLibrary(), udat_close);
    real(format);
}

// UDate is a double in milliseconds since 1970, so a time in seconds must be multiplied by 1000
// first.
VELMO_LAZY_STUB int32_t(udat_format)(const UDateFormat* format, UDate dateToFormat, UChar* result,
                                      int32_t resultLength, UFieldPosition* position, UErrorCode* status) {
    VELMO_LAZY_FUNCTION(internationalLibrary(), udat_format);
    return real(format, dateToFormat, result, resultLength, position, status);
}

VELMO_LAZY_STUB UNumberFormat*(unum_open)(UNumberFormatStyle style, const UChar* pattern, int32_t patternLength,
                                           const char* locale, UParseError* parseErr, UErrorCode* status) {
    VELMO_LAZY_FUNCTION(internationalLibrary(), unum_open);
    return real(style, pattern, patternLength, locale, parseErr, status);
}

VELMO_LAZY_STUB void(unum_close)(UNumberFormat* format) {
    VELMO_LAZY_FUNCTION(internationalLibrary(), unum_close);
    real(format);
}

// Takes the integer as it is. Through a double, 9007199254740993 would turn into 9007199254740992.
VELMO_LAZY_STUB int32_t(unum_formatInt64)(const UNumberFormat* format, int64_t number, UChar* result,
                                           int32_t resultLength, UFieldPosition* pos, UErrorCode* status) {
    VELMO_LAZY_FUNCTION(internationalLibrary(), unum_formatInt64);
    return real(format, number, result, resultLength, pos, status);
}

// Regular expressions.

VELMO_LAZY_STUB URegularExpression*(uregex_open)(const UChar* pattern, int32_t patternLength, uint32_t flags,
                                                  UParseError* pe, UErrorCode* status) {
    VELMO_LAZY_FUNCTION(internationalLibrary(), uregex_open);
    return real(pattern, patternLength, flags, pe, status);
}

VELMO_LAZY_STUB void(uregex_close)(URegularExpression* regexp) {
    VELMO_LAZY_FUNCTION(internationalLibrary(), uregex_close);
    real(regexp);
}

// The text is not copied and must outlive its use by the expression. Setting it also resets
// matching to the start.
VELMO_LAZY_STUB void(uregex_setText)(URegularExpression* regexp, const UChar* text, int32_t textLength,
                                      UErrorCode* status) {
    VELMO_LAZY_FUNCTION(internationalLibrary(), uregex_setText);
    real(regexp, text, textLength, status);
}

// True only when the match covers the text to its end; uregex_findNext is the one that searches
// within it.
VELMO_LAZY_STUB UBool(uregex_matches)(URegularExpression* regexp, int32_t startIndex, UErrorCode* status) {
    VELMO_LAZY_FUNCTION(internationalLibrary(), uregex_matches);
    return real(regexp, startIndex, status);
}

// Continues after the previous match, so repeated calls walk through the text until one returns
// false.
VELMO_LAZY_STUB UBool(uregex_findNext)(URegularExpression* regexp, UErrorCode* status) {
    VELMO_LAZY_FUNCTION(internationalLibrary(), uregex_findNext);
    return real(regexp, status);
}

// Leaves out group 0, the whole match: "(a)(b)" gives 2, and the valid group numbers are 0 to 2.
VELMO_LAZY_STUB int32_t(uregex_groupCount)(URegularExpression* regexp, UErrorCode* status) {
    VELMO_LAZY_FUNCTION(internationalLibrary(), uregex_groupCount);
    return real(regexp, status);
}

// A group that took no part in the match yields length 0, just like one that matched empty text.
VELMO_LAZY_STUB int32_t(uregex_group)(URegularExpression* regexp, int32_t groupNum, UChar* dest,
                                       int32_t destCapacity, UErrorCode* status) {
    VELMO_LAZY_FUNCTION(internationalLibrary(), uregex_group);
    return real(regexp, groupNum, dest, destCapacity, status);
}
