/*
 * Tests the step that blanks comments and trailing commas out of JSON text, writing spaces over
 * them so that offsets stay valid. A table fixes the exact output for chosen inputs, with comma
 * removal switched on and off. A randomised test then takes the blanked copy as the reference for
 * JSONSpanScan: scanning the original text in its comment-aware mode must give the same verdict
 * and the same positions.
 */
#include "workspace/JSONConfiguration.h"

#include "platform/JSONSpanScan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace velmo {
namespace {

std::string blanks(std::size_t count) { return std::string(count, ' '); }

struct NormalisationCase {
    const char* description;
    std::string input;
    std::string withCommasRemoved;
    std::string withCommasKept;
};

std::vector<NormalisationCase> normalisationCases() {
    return {
        {"empty input", "", "", ""},
        {"empty object", "{}", "{}", "{}"},
        {"slashes inside a URL stay, a block comment after it becomes spaces",
         R"({"url":"https://x.test"/*0123456*/})",
         R"({"url":"https://x.test"           })",
         R"({"url":"https://x.test"           })"},
        {"line comment on the last line without a line break",
         "{}\n// end", "{}\n      ", "{}\n      "},
        {"comma, line comment, closing brace on the next line",
         "{\"a\": 1, // note\n}", "{\"a\": 1" + blanks(9) + "\n}", "{\"a\": 1," + blanks(8) + "\n}"},
        {"block comment over three CRLF lines keeps its line breaks",
         "{/* one\r\ntwo\r\nthree */}", "{      \r\n   \r\n        }", "{      \r\n   \r\n        }"},
        {"escaped quote followed by two slashes is one string",
         R"({"a":"say \"hi\" // not a comment"})",
         R"({"a":"say \"hi\" // not a comment"})",
         R"({"a":"say \"hi\" // not a comment"})"},
        {"two backslashes end before the closing quote",
         R"({"a":"\\"// gone)", R"({"a":"\\"       )", R"({"a":"\\"       )"},
        {"complete block comment then an unterminated one returns the input",
         "{/* ok */ \"a\": 1, /* open", "{/* ok */ \"a\": 1, /* open",
         "{/* ok */ \"a\": 1, /* open"},
        {"two commas before a closing bracket: only the second goes",
         "[1,,]", "[1, ]", "[1,,]"},
        {"comma followed only by whitespace up to the end stays", "[1, \n ", "[1, \n ", "[1, \n "},
        {"slash star slash is an unterminated comment", "/*/", "/*/", "/*/"},
        {"the shortest block comment", "/**/", "    ", "    "},
        {"comma and brace inside a string stay", R"({"a":",}"})", R"({"a":",}"})", R"({"a":",}"})"},
        {"trailing comma seen through a comment", "[1, /* x */ ]", "[1" + blanks(10) + "]",
         "[1," + blanks(9) + "]"},
        {"a lone slash at the end is an ordinary byte", "{}/", "{}/", "{}/"},
        {"a slash followed by another byte is an ordinary byte", "{\"a\":1/2}", "{\"a\":1/2}", "{\"a\":1/2}"},
        {"multi-byte characters in a comment become one space per byte",
         "{} // \xC3\xA9", "{}" + blanks(6), "{}" + blanks(6)},
        {"multi-byte characters in a string pass through", "{\"\xC3\xA9\":1,}", "{\"\xC3\xA9\":1 }",
         "{\"\xC3\xA9\":1,}"},
        {"tabs stay and a backslash outside a string means nothing", "{\t\\// c\n}", "{\t\\    \n}",
         "{\t\\    \n}"},
    };
}

TEST(JSONConfigurationTest, NormalisesEachCaseByteForByte) {
    for (const auto& row : normalisationCases()) {
        SCOPED_TRACE(row.description);
        const auto removed = JSONConfiguration::normalizedBytes(row.input, true);
        const auto kept = JSONConfiguration::normalizedBytes(row.input, false);
        EXPECT_EQ(removed, row.withCommasRemoved);
        EXPECT_EQ(kept, row.withCommasKept);
        // The output already equals the expected text in a passing row, so these also catch a
        // table entry that does not keep the input's length.
        EXPECT_EQ(removed.size(), row.input.size());
        EXPECT_EQ(kept.size(), row.input.size());
    }
}

// Readers that only check a file or find its member scan it as written; they
// must see exactly what a strict reader of the blanked copy sees, at the
// same positions.
TEST(JSONConfigurationTest, TheScanOfTheTextAsWrittenAgreesWithTheBlankedCopy) {
    // The second start text holds m twice, first as an array and then as an object, to exercise
    // repeated members. Both hide comment marks inside strings, as in "//not".
    const std::vector<std::string> seeds = {
        "// settings\n{\n  \"a\": [1, 2, /* two */],\n  \"m\": {\"x\": {\"y\": \"//not\"},}, // last\n}\n",
        "{/* one\r\ntwo */\"m\": [,], \"m\": {\"k\": \"v\\\"/*\"},\n\t\"n\": null,}",
    };
    const std::string alphabet = "{}[]:,\"\\/* \t\n\r01eE-.truenm";
    // The constant seed makes a failure repeatable with the same standard library; the
    // distribution may draw other values in another one.
    std::mt19937 random(11);
    // Gives an index from 0 to bound - 1. A bound of 0 would wrap around, but three edits at most
    // cannot empty the start texts.
    auto pick = [&](std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random); };
    for (int round = 0; round < 20000; ++round) {
        std::string text = seeds[pick(seeds.size())];
        for (int edits = static_cast<int>(pick(4)); edits > 0; --edits) {
            const std::size_t at = pick(text.size());
            switch (pick(3)) {
            case 0: text[at] = alphabet[pick(alphabet.size())]; break;
            case 1: text.erase(at, 1); break;
            default: text.insert(at, 1, alphabet[pick(alphabet.size())]); break;
            }
        }
        SCOPED_TRACE(::testing::PrintToString(text));
        const auto written = JSONSpanScan::of(text, {"m"}, JSONSpanScan::Syntax::withComments);
        const auto blanked = JSONSpanScan::of(JSONConfiguration::normalizedBytes(text, true), {"m"});
        // Leaves the whole test at the first disagreement. When both scans reject the text,
        // positions are not compared, so nothing is promised about them for invalid input.
        ASSERT_EQ(written.isValidJSON, blanked.isValidJSON);
        if (!written.isValidJSON) continue;
        EXPECT_EQ(written.rootIsObject, blanked.rootIsObject);
        EXPECT_EQ(written.root.start, blanked.root.start);
        EXPECT_EQ(written.root.end, blanked.root.end);
        EXPECT_EQ(written.rootClosingGapStart, blanked.rootClosingGapStart);
        // Asserted first because the block below dereferences both optionals after testing just
        // one.
        ASSERT_EQ(written.lastMember.has_value(), blanked.lastMember.has_value());
        if (written.lastMember) {
            EXPECT_EQ(written.lastMember->keyGapStart, blanked.lastMember->keyGapStart);
            EXPECT_EQ(written.lastMember->keyStart, blanked.lastMember->keyStart);
            EXPECT_EQ(written.lastMember->value.start, blanked.lastMember->value.start);
            EXPECT_EQ(written.lastMember->value.end, blanked.lastMember->value.end);
        }
        EXPECT_EQ(written.pathRepeats, blanked.pathRepeats);
        EXPECT_EQ(written.lastMemberIsObject, blanked.lastMemberIsObject);
    }
}

} // namespace
} // namespace velmo
