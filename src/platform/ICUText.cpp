/*
 * Converts text between UTF-8 and UTF-16, normalises it and appends single code points, all
 * through ICU's C interface. Results in UTF-16 are sized and retried by written(), while utf8
 * reserves the worst case up front. A failed conversion gives an empty string, a failed
 * normalisation nullopt.
 */
#include "platform/ICUText.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace velmo::ICUText {
namespace {

constexpr UChar32 replacementCharacter = 0xFFFD;

} // namespace

std::u16string utf16(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    // The byte count is enough units: one to three bytes make one unit, four make two.
    return written(static_cast<int32_t>(text.size()), status, [&](UChar* buffer, int32_t capacity, UErrorCode& error) {
        int32_t needed = 0;
        u_strFromUTF8WithSub(buffer, capacity, &needed, text.data(), static_cast<int32_t>(text.size()),
                             replacementCharacter, nullptr, &error);
        return needed;
    });
}

std::string utf8(std::u16string_view text) {
    std::string out(text.size() * 3, '\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    // Three bytes per unit are always enough: a pair of units is four.
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &needed, text.data(), length(text),
                       replacementCharacter, nullptr, &status);
    if (U_FAILURE(status)) return {};
    // Cuts the unused reserve: a surrogate pair sets aside 6 bytes but fills 4.
    out.resize(static_cast<std::size_t>(needed));
    return out;
}

std::optional<std::u16string> normalized(std::u16string_view text, NormalForm form) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* normalizer = [&] {
        switch (form) {
        case NormalForm::composed: return unorm2_getNFCInstance(&status);
        case NormalForm::decomposed: return unorm2_getNFDInstance(&status);
        }
        return static_cast<const UNormalizer2*>(nullptr);
    }();
    if (U_FAILURE(status) || !normalizer) return std::nullopt;
    std::u16string result = written(length(text), status, [&](UChar* buffer, int32_t capacity, UErrorCode& error) {
        return unorm2_normalize(normalizer, text.data(), length(text), buffer, capacity, &error);
    });
    // written() returns an empty string on failure too, so only the status tells that from empty
    // text.
    if (U_FAILURE(status)) return std::nullopt;
    return result;
}

void append(std::u16string& text, UChar32 codePoint) {
    UChar units[U16_MAX_LENGTH];
    int32_t count = 0;
    UBool failed = false;
    // Writes one unit up to U+FFFF and two above: U+1F600 becomes D83D DE00, with count 2.
    U16_APPEND(units, count, U16_MAX_LENGTH, codePoint, failed);
    if (!failed) text.append(units, static_cast<std::size_t>(count));
}

} // namespace velmo::ICUText
