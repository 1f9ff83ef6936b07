/*
 * Checks the limit of 512 nesting levels that is put in front of nlohmann's parser. The same texts
 * go through the bare depth check, the parser that throws and the one that returns a discarded
 * value, and the three must agree. Within the limit, results and error messages have to be
 * nlohmann's own; beyond it, the message names the depth, also when it reaches the user through
 * JSONText.
 */
#include "platform/JSONDepth.h"
#include "platform/JSONText.h"
#include "platform/UserFacingError.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using nlohmann::json;

std::string nested(std::size_t levels, const std::string& inner = "") {
    return std::string(levels, '[') + inner + std::string(levels, ']');
}

// Returns the parser's message, or "parsed" when the text was accepted, so that an unexpected
// success shows up as a mismatch and not as an empty string.
std::string tooDeepMessage(std::string_view text) {
    try {
        (void)JSONDepth::parseBounded(text);
    } catch (const json::parse_error& error) {
        return error.what();
    }
    return "parsed";
}

TEST(JSONDepth, NestingIsBoundedWhereverItIs) {
    struct Case {
        const char* description;
        std::string text;
        bool tooDeep;
    };
    // The string cases check that brackets count only outside strings. In the last one the string
    // holds an escaped backslash and is closed by the next quotation mark, so the two arrays after
    // it do count: 511 + 2 = 513, one too many.
    const Case cases[] = {
        {"arrays at the bound", nested(512), false},
        {"arrays one past the bound", nested(513), true},
        {"an id 100,000 arrays deep", R"({"jsonrpc":"2.0","id":)" + nested(100000) + R"(,"method":"ping"})", true},
        {"objects one past the bound", [] {
             std::string text;
             for (int level = 0; level < 513; ++level) text += "{\"a\":";
             return text + "1" + std::string(513, '}');
         }(),
         true},
        {"brackets inside strings", "[\"" + std::string(1000, '[') + "\"]", false},
        {"an escaped quotation mark keeps the string open", "[\"\\\"" + std::string(1000, '[') + "\"]", false},
        {"an escaped backslash closes it", nested(511, "\"\\\\\"," + nested(2)), true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(JSONDepth::nestsDeeperThan(row.text), row.tooDeep);
        EXPECT_EQ(JSONDepth::parseBoundedOrDiscarded(row.text).is_discarded(), row.tooDeep);
        if (row.tooDeep) {
            EXPECT_EQ(tooDeepMessage(row.text),
                      "[json.exception.parse_error.101] parse error: nesting deeper than 512 levels");
        } else {
            // Comparing with json::parse is possible only in this branch, where the text is known
            // to be shallow.
            EXPECT_EQ(JSONDepth::parseBounded(row.text), json::parse(row.text));
        }
    }
}

TEST(JSONDepth, AcceptsAndRefusesWhatTheLibraryDoes) {
    // The expected value stands in its own parentheses because the macro would otherwise split it
    // at the commas inside the braces.
    EXPECT_EQ(JSONDepth::parseBounded("\xEF\xBB\xBF {\"a\": [1, 2.5, true, null, \"x\"]} "),
              (json{{"a", {1, 2.5, true, nullptr, "x"}}}));
    for (const std::string text : {"", "{\"a\":", "{\"a\": }", "[1] x", "{'a': 1}", "/* c */ {}"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(JSONDepth::parseBoundedOrDiscarded(text).is_discarded());
        std::string expected;
        try {
            const json parsed = json::parse(text);
        } catch (const json::parse_error& error) {
            expected = error.what();
        }
        // If json::parse accepted one of these texts, expected would stay empty and match neither
        // a message nor "parsed".
        EXPECT_EQ(tooDeepMessage(text), expected);
    }
}

TEST(JSONDepth, TheDocumentReaderNamesTheFault) {
    try {
        (void)JSONText::parse("{\"servers\":" + nested(100000) + "}", "The workspace manifest");
        FAIL() << "parsed";
    } catch (const UserFacingError& error) {
        EXPECT_STREQ(error.what(), "The workspace manifest is not valid JSON: [json.exception.parse_error.101] parse "
                                   "error: nesting deeper than 512 levels");
    }
}

} // namespace
} // namespace velmo
