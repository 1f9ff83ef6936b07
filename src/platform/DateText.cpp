#include "platform/DateText.h"

#include "platform/ICUText.h"

#include <chrono>
#include <memory>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace velmo::DateText {

std::string mediumDate(Dates::TimePoint time, std::string_view localeID, std::string_view timeZoneID)
{
    const icu::Locale locale = localeID.empty() ? icu::Locale::getDefault()
                                                : icu::Locale::createFromName(std::string(localeID).c_str());
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale));
    // Without ICU's locale data there is still a readable date.
    if (!format)
        return Dates::iso8601(time).substr(0, 10);
    if (!timeZoneID.empty())
        format->adoptTimeZone(icu::TimeZone::createTimeZone(ICUText::unicode(timeZoneID)));
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    icu::UnicodeString text;
    format->format(static_cast<UDate>(milliseconds), text);
    return ICUText::utf8(text);
}

} // namespace velmo::DateText
