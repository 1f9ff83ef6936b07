/*
 * Writes a moment as locale text through ICU's C date formatter. formatted does the work and gives
 * nothing when ICU reports a failure; dateAndTime and mediumDate pick fixed styles and fall back
 * to ISO 8601 text, so they have something to show either way.
 */
#include "platform/DateText.h"

#include "platform/ICUText.h"

#include <chrono>
#include <memory>
#include <unicode/udat.h>

namespace velmo::DateText {
namespace {

UDateFormatStyle icuStyle(Style style) {
    switch (style) {
    case Style::none: return UDAT_NONE;
    case Style::shortStyle: return UDAT_SHORT;
    case Style::medium: return UDAT_MEDIUM;
    }
    return UDAT_NONE;
}

struct DateFormatClose {
    void operator()(UDateFormat* format) const { udat_close(format); }
};

} // namespace

std::optional<std::string> formatted(Dates::TimePoint time, Style date, Style timeOfDay, std::string_view localeID,
                                     std::string_view timeZoneID) {
    // c_str needs a terminating null, which a string_view does not promise, so the locale is
    // copied.
    const std::string locale(localeID);
    const std::u16string zone = ICUText::utf16(timeZoneID);
    UErrorCode status = U_ZERO_ERROR;
    // udat_open takes the time style before the date style, the reverse of this function's
    // parameters.
    const std::unique_ptr<UDateFormat, DateFormatClose> format(
        udat_open(icuStyle(timeOfDay), icuStyle(date), localeID.empty() ? nullptr : locale.c_str(),
                  timeZoneID.empty() ? nullptr : zone.data(), ICUText::length(zone), nullptr, 0, &status));
    if (U_FAILURE(status) || !format) return std::nullopt;
    // UDate is a count of milliseconds since 1970 held in a double.
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const std::u16string text = ICUText::written(32, status, [&](UChar* buffer, int32_t capacity, UErrorCode& error) {
        return udat_format(format.get(), static_cast<UDate>(milliseconds), buffer, capacity, nullptr, &error);
    });
    if (U_FAILURE(status)) return std::nullopt;
    return ICUText::utf8(text);
}

std::string dateAndTime(Dates::TimePoint time, std::string_view localeID, std::string_view timeZoneID) {
    if (auto text = formatted(time, Style::medium, Style::shortStyle, localeID, timeZoneID)) return std::move(*text);
    return Dates::iso8601(time);
}

std::string mediumDate(Dates::TimePoint time, std::string_view localeID, std::string_view timeZoneID) {
    if (auto text = formatted(time, Style::medium, Style::none, localeID, timeZoneID)) return std::move(*text);
    // The first ten characters of "2026-03-04T09:05:00Z" are its date.
    return Dates::iso8601(time).substr(0, 10);
}

} // namespace velmo::DateText
