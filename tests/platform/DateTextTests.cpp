#include "platform/DateText.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

// Every surface writes a moment the same way: the abbreviated date and the
// short time, in the order and with the clock of the locale.
TEST(DateText, AMomentIsTheAbbreviatedDateAndTheShortTimeOfTheLocale) {
    const auto moment = Dates::parseISO8601("2025-03-12T10:30:00Z");
    ASSERT_TRUE(moment);
    const struct {
        const char* locale;
        const char* zone;
        const char* text;
    } rows[] = {
        {"en_US", "UTC", "Mar 12, 2025, 10:30\u202fAM"},
        {"en_GB", "UTC", "12 Mar 2025, 10:30"},
        {"de_DE", "UTC", "12.03.2025, 10:30"},
        {"en_US", "America/New_York", "Mar 12, 2025, 6:30\u202fAM"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.zone);
        EXPECT_EQ(DateText::dateAndTime(*moment, row.locale, row.zone), row.text);
    }
}

} // namespace
} // namespace velmo
