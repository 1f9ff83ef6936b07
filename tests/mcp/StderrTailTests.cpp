#include "mcp/StderrTail.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

std::optional<std::string> summaryOf(const std::string& bytes, const std::vector<std::string>& masks = {}) {
    StderrTail tail;
    tail.append(bytes);
    return tail.summary(masks, 3);
}

TEST(StderrTail, SummaryIsTheLastThreeNonBlankLines) {
    struct Row {
        const char* description;
        std::string bytes;
        std::optional<std::string> expected;
    };
    const std::vector<Row> rows{
        {"one line", "config file missing\n", "config file missing"},
        {"four lines", "one\ntwo\nthree\nfour\n", "two three four"},
        {"blank lines do not count", "one\n\n   \ntwo\n\t\nthree\n", "one two three"},
        {"every kind of line break",
         "a\rb\r\nc\vd\fe\xc2\x85" "f\xe2\x80\xa8g\xe2\x80\xa9h", "f g h"},
        {"horizontal space trimmed, Unicode spaces too", "  left\t\n\xe2\x80\x83right\xc2\xa0\n", "left right"},
        {"nothing but blanks", " \n\t\n", std::nullopt},
        {"nothing at all", "", std::nullopt},
        {"not UTF-8", "bad \xff byte\n", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(summaryOf(row.bytes), row.expected);
    }
}

TEST(StderrTail, KeepsOnlyTheLastBytes) {
    StderrTail tail;
    tail.append("early line\n");
    tail.append(std::string(StderrTail::limit, 'x'));
    tail.append("\nlast\n");
    // "early line" fell out, and the x-line lost its first six bytes.
    EXPECT_EQ(tail.summary({}, 3), std::string(StderrTail::limit - 6, 'x') + " last");
}

TEST(StderrTail, CutInsideACharacterGivesNoSummary) {
    StderrTail tail;
    // "é" is two bytes; keeping the last 4096 leaves its second byte first.
    tail.append("\xc3\xa9" + std::string(StderrTail::limit - 1, 'y'));
    EXPECT_EQ(tail.summary({}, 3), std::nullopt);
}

TEST(StderrTail, MasksEveryGivenValue) {
    EXPECT_EQ(summaryOf("token sk-live-12345 refused\n", {"sk-live-12345"}), "token \u2022\u2022\u2022\u2022 refused");
    EXPECT_EQ(summaryOf("key=abc and abc\n", {"abc"}), "key=\u2022\u2022\u2022\u2022 and \u2022\u2022\u2022\u2022");
    // A value inside a longer one: the longer goes first, nothing of it stays.
    EXPECT_EQ(summaryOf("secret-value-long\n", {"value", "secret-value-long"}), "\u2022\u2022\u2022\u2022");
    // A mask that spans a line break is replaced before the split.
    EXPECT_EQ(summaryOf("start\nsplit\nend\n", {"start\nsplit"}), "\u2022\u2022\u2022\u2022 end");
}

} // namespace
} // namespace velmo
