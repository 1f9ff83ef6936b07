/*
 * Checks the shortcut by which long plain stretches of JSON strings, found while a text is still
 * arriving, are later stepped over by JSONSpanScan. JSONPlainRuns is fed ever longer prefixes of
 * one text and then gives up its runs, which are passed to the scan of the whole text. The result
 * must equal that of a scan without runs, for valid and invalid texts alike, because a run that
 * hid a quotation mark, an escape or a broken character would change the verdict.
 */
#include "platform/JSONPlainRuns.h"

#include "platform/FileIO.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo {
namespace {

// The runs of `text` as they are found when it arrives `pieceBytes` at a time.
std::vector<JSONSpanScan::Span> runsInPieces(std::string_view text, std::size_t pieceBytes) {
    // Each call gets the whole text so far, not just the new piece. The loop stops short of the
    // full text, so a text no longer than pieceBytes gives no runs at all.
    JSONPlainRuns runs;
    for (std::size_t end = pieceBytes; end < text.size(); end += pieceBytes) runs.extend(text.substr(0, end));
    return runs.take();
}

void expectSameScan(const JSONSpanScan& stepping, const JSONSpanScan& reading) {
    // ASSERT leaves only this helper, not the calling test. It guards the value comparison below,
    // which may be made only when both scans found a value.
    ASSERT_EQ(stepping.isValidJSON, reading.isValidJSON);
    EXPECT_EQ(stepping.rootIsObject, reading.rootIsObject);
    ASSERT_EQ(stepping.value.has_value(), reading.value.has_value());
    if (reading.value) {
        EXPECT_EQ(stepping.value->start, reading.value->start);
        EXPECT_EQ(stepping.value->end, reading.value->end);
    }
    EXPECT_EQ(stepping.valueIsCompact, reading.valueIsCompact);
    EXPECT_EQ(stepping.pathRepeats, reading.pathRepeats);
}

// Stepping over the runs found piece by piece must never change what the
// scan finds, wherever the pieces cut characters, escapes and strings, and
// the runs must hold only what a string may hold unlooked at.
TEST(JSONPlainRuns, TheScanSteppingOverThemFindsWhatReadingFinds) {
    const std::string plain(9000, 'a');
    const std::string accented = [] {
        std::string text;
        for (int index = 0; index < 1500; ++index) text += "caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80 ";
        return text;
    }();
    struct Row {
        const char* description;
        std::string content; // of the one long string
    };
    const std::vector<Row> rows{
        {"plain ASCII", plain},
        {"characters of two, three and four bytes", accented},
        {"escapes before, inside and after", "\\n" + plain + "\\\"" + plain + "\\u00e9"},
        {"an escaped surrogate pair inside", plain + "\\ud83d\\ude00" + plain},
        {"a control character inside", plain + "\x01" + plain},
        {"a lone continuation byte inside", plain + "\x80" + plain},
        {"a cut four-byte character at the end of a run", plain + "\xF0\x9F\x98" + "\\n" + plain},
        {"an invalid byte deep inside", accented + "\xFF" + accented},
        {"a surrogate written as UTF-8", plain + "\xED\xA0\x80" + plain},
        {"two long strings", plain + "\",\"other\":\"" + accented},
    };
    for (const auto& row : rows) {
        // The content is placed as a string value, as a value before a repeated "id", as a key,
        // and in a text that breaks off inside the string.
        for (const std::string& text : {"{\"id\":1,\"result\":{\"text\":\"" + row.content + "\"}}",
                                        "{\"id\":1,\"result\":{\"text\":\"" + row.content + "\"},\"id\":2}",
                                        "{\"id\":1,\"result\":{\"" + row.content + "\":1}}",
                                        "{\"id\":1,\"result\":{\"text\":\"" + row.content}) {
            // One byte at a time cuts at every possible place; 7 and 5003 fall out of step with
            // the 15-byte pattern of the accented text. The longest text is about 45,000 bytes, so
            // 65536 covers the case where no runs were collected.
            for (std::size_t pieceBytes : {1u, 7u, 4096u, 5003u, 65536u}) {
                SCOPED_TRACE(std::string(row.description) + ", " + std::to_string(text.size()) + " bytes in pieces of " +
                             std::to_string(pieceBytes));
                const auto runs = runsInPieces(text, pieceBytes);
                for (std::size_t index = 0; index < runs.size(); ++index) {
                    const std::string_view run = std::string_view(text).substr(runs[index].start, runs[index].end - runs[index].start);
                    // These checks stop the test at the first bad run, because the scan does not
                    // look inside runs and a comparison built on a bad one would say little.
                    ASSERT_GE(run.size(), JSONPlainRuns::shortestRun);
                    // The length of 5 is needed because the set itself contains a NUL, at which a
                    // plain literal would end.
                    ASSERT_EQ(run.find_first_of(std::string("\"\\\0\x01\x1f", 5)), std::string_view::npos);
                    ASSERT_TRUE(FileIO::isValidUTF8(run));
                    if (index > 0) {
                        // Runs come in text order and do not overlap, though one may begin where
                        // the previous one ended.
                        ASSERT_GE(runs[index].start, runs[index - 1].end);
                    }
                }
                expectSameScan(JSONSpanScan::of(text, {"result"}, JSONSpanScan::Syntax::strict, runs),
                               JSONSpanScan::of(text, {"result"}));
            }
        }
    }
}

TEST(JSONPlainRuns, OnlyLongRunsOfTextThatCameBeforeTheLastPieceAreKept) {
    const std::string text = "{\"a\":\"" + std::string(5000, 'x') + "\",\"b\":\"" + std::string(100, 'y') + "\"}";
    JSONPlainRuns runs;
    // The first prefix ends in the middle of the x's and the second goes past them. The two parts
    // must come back as one run: it starts after the 6 bytes {"a":" and ends at 6 + 5000 = 5006.
    // The 100 y's that follow give no run.
    runs.extend(std::string_view(text).substr(0, 3000));
    runs.extend(std::string_view(text).substr(0, 5200));
    const auto found = runs.take();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].start, 6u);
    EXPECT_EQ(found[0].end, 5006u);
    // Taken: the next line starts from nothing.
    EXPECT_TRUE(runs.take().empty());
}

} // namespace
} // namespace velmo
