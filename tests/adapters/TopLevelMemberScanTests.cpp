/*
 * Checks a scanner that judges whether a text is valid JSON and reports byte offsets for one named
 * member of the root object. Hand-picked edge cases and randomly damaged documents go through a
 * shared helper that compares only the validity verdict with nlohmann's. Separate tests cover a
 * case where the two are meant to differ, the exact offsets including repeated keys, and nesting
 * too deep for recursion.
 */
#include "adapters/TopLevelMemberScan.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

namespace velmo {
namespace {

// The scan stands in for nlohmann's strict parse on large files, so the two
// must agree on every text.
void expectAgreesWithParser(const std::string& text) {
    // accept returns false on bad input instead of throwing, so refusals are compared like any
    // other verdict. The member name has no bearing on the result here.
    EXPECT_EQ(TopLevelMemberScan::of(text, "m").isValidJSON, nlohmann::json::accept(text)) << text;
}

TEST(TopLevelMemberScanTest, AcceptsWhatTheParserAccepts) {
    // Grammar alone does not settle these. nlohmann refuses a number that overflows a double, such
    // as 1e400 or 400 nines, but takes 1e-400. It skips a byte order mark only at the very start,
    // and refuses lone surrogates and overlong UTF-8. The last entry gives its length because a
    // plain literal would end at the NUL.
    const std::vector<std::string> texts = {
        "", " ", "{}", "[]", "{ }", "[ ]", "0", "-0", "01", "-", "1.", ".5", "1.5e3", "1E+3", "1e-3", "1e",
        "1e400", "-1e400", "1e-400", "123456789012345678901234567890", std::string(400, '9'), "true",
        "tru", "nul", "null ", "falsey", "\"\"", "\"a\\\"b\"", "\"\\u00e9\"", "\"\\u00G9\"", "\"\\ud83d\\ude00\"",
        "\"\\ud83d\"", "\"\\ude00\"", "\"\\ud83d\\u0041\"", "\"\\x\"", "\"\t\"", "\"\x7F\"", "\"\xC3\xA9\"",
        "\"\xC3\"", "\"\xC0\xAF\"", "\"\xE0\x80\xAF\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"",
        "\"\xF0\x9F\x98\x80\"", "\"\xFF\"", "\xEF\xBB\xBF{}", "\xEF\xBB{}", " \xEF\xBB\xBF{}", "{\"a\":1,}",
        "[1,]", "[,]", "{\"a\" 1}", "{\"a\":}", "{1:2}", "{\"a\":1 \"b\":2}", "[1 2]", "[[[]]]", "[[[]]",
        "{\"a\":[{\"b\":{}}]}", "{}{}", "{} x", "[\"a\\\\\"]", std::string("\"\0\"", 3),
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        expectAgreesWithParser(text);
    }
}

// nlohmann stops reading at a NUL byte outside a string and would take
// "{}" followed by anything for a document; no client reads it so.
TEST(TopLevelMemberScanTest, RefusesBytesAfterANul) {
    // The explicit length carries the NUL and the space after it into the string; without it the
    // text would be just "{}", which is valid.
    EXPECT_FALSE(TopLevelMemberScan::of(std::string("{}\0 x", 4), "m").isValidJSON);
}

TEST(TopLevelMemberScanTest, AgreesWithTheParserOnMutatedDocuments) {
    const std::vector<std::string> seeds = {
        R"({"mcpServers": {"a": {"command": "x", "args": ["-y", "pkg"], "env": {"K": "v\u00e9"}}}, "n": -1.5e2})",
        R"([true, false, null, {"k": [1, 2, {"z": "\"\\/"}]}, "é", 0, 12345678901234567890])",
    };
    // Besides JSON's own characters this holds the two bytes of é and 0xFF, which never occurs in
    // UTF-8, so edits can also break the encoding.
    const std::string alphabet = "{}[]:,\"\\ \t\n-+.0123456789eEtrufalsn\xC3\xA9\xFFu";
    // The fixed seed repeats the same documents on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(7);
    // The bound must be at least 1, since 0 - 1 would wrap to the largest size. The texts meet
    // this: at most three bytes are erased from seeds far longer than that.
    auto pick = [&](std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random); };
    for (int round = 0; round < 20000; ++round) {
        std::string text = seeds[pick(seeds.size())];
        for (int edits = 1 + static_cast<int>(pick(3)); edits > 0; --edits) {
            const std::size_t at = pick(text.size());
            switch (pick(3)) {
            case 0: text[at] = alphabet[pick(alphabet.size())]; break;
            case 1: text.erase(at, 1); break;
            default: text.insert(at, 1, alphabet[pick(alphabet.size())]); break;
            }
        }
        expectAgreesWithParser(text);
    }
}

TEST(TopLevelMemberScanTest, FindsTheFirstMemberAndReadsTheLastOne) {
    // Offsets count bytes from 0; keyStart is the key's opening quote and value is a half-open
    // range. In the first row the quote is at 9, the value's brace at 14, and its ten bytes end
    // before 24.
    struct Row {
        const char* description;
        std::string text;
        std::size_t keyStart;
        std::optional<std::pair<std::size_t, std::size_t>> value;
        bool lastIsObject;
    };
    const std::vector<Row> rows = {
        {"an object value", R"({"a": 1, "m": {"x": [1]}, "b": 2})", 9, std::pair(14, 24), true},
        {"a scalar value ends at its last byte", R"({"m" : 12 , "b": 2})", 1, std::pair(7, 9), false},
        {"a string value", R"({"m":"x\"y"})", 1, std::pair(5, 11), false},
        {"an escaped key", R"({"\u006d": []})", 1, std::pair(11, 13), false},
        {"duplicates: the first is found, the last decides", R"({"m": [], "m": {}})", 1, std::pair(6, 8), true},
        {"nested members and string values of that name are not members",
         R"({"a": {"m": {}}, "b": "m", "c": ["m"]})", 0, std::nullopt, false},
        {"an empty root", "{}", 0, std::nullopt, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        const auto scan = TopLevelMemberScan::of(row.text, "m");
        ASSERT_TRUE(scan.isValidJSON);
        EXPECT_TRUE(scan.rootIsObject);
        EXPECT_EQ(scan.rootOpen, 0u);
        // Holds because no row has white space around its root.
        EXPECT_EQ(scan.rootClose, row.text.size() - 1);
        // Must stop the test here, as the lines below dereference firstMember.
        ASSERT_EQ(scan.firstMember.has_value(), row.value.has_value());
        if (row.value) {
            EXPECT_EQ(scan.firstMember->keyStart, row.keyStart);
            EXPECT_EQ(scan.firstMember->valueStart, row.value->first);
            EXPECT_EQ(scan.firstMember->valueEnd, row.value->second);
        }
        // Checked for rows without the member too, where it must be false.
        EXPECT_EQ(scan.lastMemberIsObject, row.lastIsObject);
    }
}

TEST(TopLevelMemberScanTest, ToleratesNestingDeeperThanTheCallStack) {
    // A scanner that recursed once per bracket would exhaust the stack at 200000 levels. Depth
    // alone must not make the text invalid.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const auto scan = TopLevelMemberScan::of(deep, "m");
    EXPECT_TRUE(scan.isValidJSON);
    EXPECT_FALSE(scan.rootIsObject);
}

} // namespace
} // namespace velmo
