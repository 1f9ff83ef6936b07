#include "TemporaryDirectory.h"
#include "platform/DateText.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace velmo {
namespace {

bool icuIsMapped() {
    return testing::readFile("/proc/self/maps").find("/libicu") != std::string::npos;
}

const char* yesOrNo(bool value) { return value ? "yes" : "no"; }

// A process that cases, trims and splits only ASCII does not load ICU; the
// first text that needs it opens ICU, and folding, collation and
// formatting then give what ICU gives. Run in a fresh process (a death
// test started anew), since any earlier test of this one may have opened
// ICU already.
TEST(LazyICU, OpensICUWhenTextFirstNeedsIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool atStart = icuIsMapped();
            const bool asciiDone = Text::trimmed(" Name\t") == "Name" && Text::uppercased("api_key") == "API_KEY" &&
                                   Text::equalsIgnoringCase("GitHub", "GITHUB") &&
                                   Text::codePoints("ab") == std::u32string(U"ab");
            const bool afterASCII = icuIsMapped();
            const std::string folded = Text::foldCaseAndDiacritics("Cr\xC3\xA8me BR\xC3\x9B" "L\xC3\x89" "E");
            const bool ordered = Text::localizedCaseInsensitiveCompare("\xC3\xA9tude", "Zed") < 0;
            const std::string date = DateText::mediumDate(Dates::TimePoint{}, "en_US", "UTC");
            std::fprintf(stderr, "at start: %s, after ASCII: %s (%s), after folding: %s, folded: %s, ordered: %s, date: %s\n",
                         yesOrNo(atStart), yesOrNo(afterASCII), yesOrNo(asciiDone), yesOrNo(icuIsMapped()),
                         folded.c_str(), yesOrNo(ordered), date.c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "at start: no, after ASCII: no \\(yes\\), after folding: yes, folded: creme brulee, ordered: yes, "
        "date: Jan 1, 1970");
}

} // namespace
} // namespace velmo
