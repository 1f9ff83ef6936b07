#include "platform/Text.h"

#include <memory>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace velmo::Text {
namespace {

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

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

} // namespace velmo::Text
