/*
 * Checks JSONSpanScan, which validates a JSON text and reports byte positions in it without
 * building a document. Its verdict is compared with nlohmann's parser on fixed texts, random
 * edits, single-byte changes and long runs. Further tests pin down the positions themselves: the
 * value at a path of keys, the last root member with the path's first key, and the gaps around
 * them. The rest covers the compact flag, the text with the value taken out, and the syntax that
 * allows comments and trailing commas. Offsets are counted in bytes and ends are exclusive.
 */
#include "platform/JSONSpanScan.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

namespace velmo {
namespace {

using nlohmann::json;

// The false turns exceptions off, so that a refused text comes back as a discarded value.
bool nlohmannAccepts(std::string_view text) {
    return !json::parse(text, nullptr, false).is_discarded();
}

std::string valueOf(std::string_view text, std::initializer_list<std::string_view> path) {
    const auto scan = JSONSpanScan::of(text, path);
    return scan.value ? std::string(scan.valueText(text)) : "<none>";
}

// Arrays in arrays, `depth` containers in all.
std::string nestedArrays(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// {"a":{"a":...{}...}}, `depth` objects in all.
std::string nestedObjects(std::size_t depth) {
    // The innermost {} counts as one of the objects, so depth has to be at least 1: a depth of 2
    // gives {"a":{}}.
    std::string text;
    for (std::size_t level = 1; level < depth; ++level) text += "{\"a\":";
    text += "{}";
    return text + std::string(depth - 1, '}');
}

// The scan stands in for nlohmann's strict parse of large files and relayed
// messages, so the two must agree on every text of sane depth.
TEST(JSONSpanScan, AcceptsWhatTheParserAccepts) {
    // The number cases include the edges of double: 1e400 and 400 nines overflow and are refused,
    // while 1e-400 merely becomes zero and is accepted. Strings with a NUL carry an explicit
    // length, since the literal would otherwise end there. The two texts of depth 512 tie the
    // scan's own limit down, as nlohmann accepts them and the scan must not refuse them.
    const std::vector<std::string> texts = {
        "", " ", "  ", "{}", "[]", "{ }", "[ ]", " \t\r\n{ \"a\" : [ 1 , 2 ] } \n", "0", "-0", "01", "-", "+1",
        "1.", ".5", "1.5e3", "1E+3", "1E5", "1e-3", "1e", "1e+", "1e400", "-1e400", "1e-400",
        "1.7976931348623157e308", "123456789012345678901234567890", std::string(400, '9'), "true", "tru", "nul",
        "null ", "falsey", "[true,false,null]", "\"\"", "\"a\\\"b\"", "\"\\u0041\\n\\t\\/\\\\\\\"\"", "\"\\u00e9\"",
        "\"\\u00G9\"", "\"\\u12\"", "\"\\u00zz\"", "\"\\ud83d\\ude00\"", "\"\\ud83d\"", "\"\\ude00\"", "\"\\ud83dx\"",
        "\"\\ud83d\\u0041\"", "\"\\x\"", "\"\t\"", "\"tab\there\"", "\"\x7F\"", "\"\xC3\xA9\"", "\"caf\xC3\xA9\"",
        "\"\xC3\"", "\"\xC0\xAF\"", "\"\xE0\x80\xAF\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"",
        "\"\xF0\x9F\x98\x80\"", "\"\xE2\x82\xAC\xF0\x9F\x98\x80\"", "\"\xFF\"", "{\"\xC3\xA9\":1}",
        "\xEF\xBB\xBF{}", "\xEF\xBB\xBF{\"a\":1}", "\xEF\xBB{}", " \xEF\xBB\xBF{}", "{\"a\":1,}", "[1,]", "[,]",
        "{\"a\" 1}", "{\"a\":}", "{\"a\":1", "{\"a\":1}}", "{1:2}", "{\"a\":1 \"b\":2}", "[1 2]", "[[[]]]", "[[[]]",
        "[[[[[[[[[[]]]]]]]]]]", "{\"a\":[{\"b\":{}}]}", "{\"a\":{\"b\":{\"c\":[{\"d\":\"e\"}]}}}", "{}{}", "{} {}",
        "{} x", "[\"a\\\\\"]", "\"unterminated", "\"ends in escape\\", std::string("\"\0\"", 3),
        std::string("\"a\0b\"", 5), std::string("{\0}", 3), nestedArrays(512), nestedObjects(512),
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_EQ(JSONSpanScan::of(text, {"a"}).isValidJSON, nlohmannAccepts(text));
    }
}

// nlohmann stops reading at a NUL byte outside a string and would take
// "{}" followed by anything for a document; no client reads it so.
TEST(JSONSpanScan, RefusesBytesAfterANul) {
    // The explicit length brings the NUL into the string; without it the text would be a plain and
    // valid {}.
    EXPECT_FALSE(JSONSpanScan::of(std::string("{}\0 x", 4), {"m"}).isValidJSON);
}

// Deeper input is invalid, and refused without recursion however deep.
TEST(JSONSpanScan, NestingIsBoundedAtItsMaximumDepth) {
    struct Case {
        const char* description;
        std::string text;
        bool valid;
    };
    const std::string deepestObject = nestedObjects(JSONSpanScan::maximumDepth);
    const Case cases[] = {
        {"arrays at the limit", nestedArrays(JSONSpanScan::maximumDepth), true},
        {"arrays one past it", nestedArrays(JSONSpanScan::maximumDepth + 1), false},
        {"objects at the limit", deepestObject, true},
        {"objects one past it", nestedObjects(JSONSpanScan::maximumDepth + 1), false},
        {"far deeper than any call stack", nestedArrays(200000), false},
        {"deep but never closed", std::string(200000, '['), false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(JSONSpanScan::of(row.text, {"a"}).isValidJSON, row.valid);
        // The depth limit holds in both syntaxes, so neither can be used to get past it.
        EXPECT_EQ(JSONSpanScan::of(row.text, {"a"}, JSONSpanScan::Syntax::withComments).isValidJSON, row.valid);
    }
    // A value at the deepest level is still found.
    EXPECT_EQ(JSONSpanScan::of(deepestObject, {"a"}).lastMember->value.start, 5u);
}

TEST(JSONSpanScan, AgreesWithTheParserOnMutatedDocuments) {
    const std::vector<std::string> seeds = {
        R"({"mcpServers": {"a": {"command": "x", "args": ["-y", "pkg"], "env": {"K": "v\u00e9"}}}, "n": -1.5e2})",
        R"([true, false, null, {"k": [1, 2, {"z": "\"\\/"}]}, "é", 0, 12345678901234567890])",
    };
    const std::string alphabet = "{}[]:,\"\\ \t\n-+.0123456789eEtrufalsn\xC3\xA9\xFFu";
    // The fixed seed makes the generator produce the same numbers in each run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    auto pick = [&](std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random); };
    for (int round = 0; round < 20000; ++round) {
        std::string text = seeds[pick(seeds.size())];
        // One to three edits leave most of the document intact, which keeps many texts close to
        // the line between valid and invalid. The seeds are much longer than three bytes, so text
        // cannot become empty and pick never gets a bound of 0.
        for (int edits = 1 + static_cast<int>(pick(3)); edits > 0; --edits) {
            const std::size_t at = pick(text.size());
            switch (pick(3)) {
            case 0: text[at] = alphabet[pick(alphabet.size())]; break;
            case 1: text.erase(at, 1); break;
            default: text.insert(at, 1, alphabet[pick(alphabet.size())]); break;
            }
        }
        SCOPED_TRACE(::testing::PrintToString(text));
        // Neither the seeds nor the alphabet contain a NUL, so the known difference in how the two
        // readers treat that byte cannot disturb the comparison.
        ASSERT_EQ(JSONSpanScan::of(text, {"mcpServers"}).isValidJSON, nlohmannAccepts(text));
    }
}

// Every byte of a document that exercises each token, replaced in turn by
// bytes that matter to the grammar, at every offset within the steps of the
// string scanner.
TEST(JSONSpanScan, AgreesWithTheParserOnEverySingleByteChange) {
    const std::string seed = "{\"id\":7,\"params\":{\"name\":\"x\\u00e9y\",\"arguments\":{\"list\":[1,-2.5e3,true,"
                             "null,\"a longer string caf\xC3\xA9 with \\\"quotes\\\"\"],\"empty\":{}}}}";
    // The literal is split after \xFF because the 0 and e that follow would be read as further hex
    // digits of the escape. The NUL is added separately. It can be compared here, since the last
    // byte of the seed closes the root: a NUL put anywhere outside a string leaves the document
    // unfinished for nlohmann as well.
    const std::string replacements = std::string("\"\\{}[],: \x01\x7F\x80\xC3\xFF" "0e-.tu", 20) + std::string(1, '\0');
    for (std::size_t index = 0; index < seed.size(); ++index) {
        for (char replacement : replacements) {
            std::string text = seed;
            text[index] = replacement;
            SCOPED_TRACE(::testing::PrintToString(text));
            const auto scan = JSONSpanScan::of(text, {"params", "arguments"});
            ASSERT_EQ(scan.isValidJSON, nlohmannAccepts(text));
            if (scan.value) {
                // Valid text is not enough: the span must also hold the same value that the parser
                // finds under the two keys, which catches an offset that is wrong by a byte.
                ASSERT_TRUE(json::parse(text).at("params").at("arguments") == json::parse(scan.valueText(text)));
            }
        }
    }
}

// Strings and gaps are scanned many bytes at a time: every kind of byte that
// ends a run, at every place in runs longer than one step.
TEST(JSONSpanScan, LongRunsWithASpecialByteAnywhere) {
    const std::vector<std::string> specials = {"\\\"", "\\n", "\\u00e9", "\"", "\\", "\x1f", "\x7f", "\xC3\xA9",
                                               "\xF0\x9F\x98\x80", "\xC3", "\xED\xA0\x80", "\xFF", std::string(1, '\0')};
    // The lengths lie just below, at and just above 16 and 32, with two longer ones, so that the
    // special byte falls inside a step, on its edge and in the remainder.
    for (std::size_t length : {15u, 16u, 17u, 31u, 32u, 33u, 47u, 70u}) {
        for (std::size_t at = 0; at <= length; ++at) {
            for (const auto& special : specials) {
                std::string content(length, 'a');
                content.insert(at, special);
                const std::string text = "{\"result\":\"" + content + "\",\"n\":1}";
                SCOPED_TRACE(::testing::PrintToString(text));
                const auto scan = JSONSpanScan::of(text, {"n"});
                ASSERT_EQ(scan.isValidJSON, nlohmannAccepts(text));
                // The member "n" comes after the string under test. Finding it whenever the text
                // is valid shows that the scan left the string at the right quotation mark.
                ASSERT_EQ(scan.value.has_value(), scan.isValidJSON);
            }
            // The first four are JSON whitespace. The letter and the vertical tab are not and must
            // make the text invalid, even in the middle of a long gap.
            for (const std::string blank : {" ", "\t", "\n", "\r", "x", "\v"}) {
                std::string gap(length, ' ');
                gap.insert(at, blank);
                const std::string text = "[1," + gap + "2]";
                SCOPED_TRACE(::testing::PrintToString(text));
                ASSERT_EQ(JSONSpanScan::of(text, {}).isValidJSON, nlohmannAccepts(text));
            }
        }
    }
}

TEST(JSONSpanScan, FindsTheFirstMemberAndReadsTheLastOne) {
    struct Row {
        const char* description;
        std::string text;
        // The key's gap is the whitespace before it, starting right after the brace or comma. In
        // the first row the comma is at 7, so the gap starts at 8 and the key at 9; without
        // whitespace both are equal.
        std::size_t keyGapStart, keyStart;
        std::optional<std::pair<std::size_t, std::size_t>> value;
        bool lastIsObject;
        bool repeats;
        // Where the whitespace before the root's closing brace starts, or the brace itself if
        // there is none: 1 for { }, since the brace is at 2.
        std::size_t closingGapStart;
    };
    const std::vector<Row> rows = {
        {"an object value", R"({"a": 1, "m": {"x": [1]}, "b": 2})", 8, 9, std::pair(14, 24), true, false, 32},
        {"a scalar value ends at its last byte", R"({"m" : 12 , "b": 2})", 1, 1, std::pair(7, 9), false, false, 18},
        {"a string value", R"({"m":"x\"y"})", 1, 1, std::pair(5, 11), false, false, 11},
        {"an escaped key", R"({"\u006d": []})", 1, 1, std::pair(11, 13), false, false, 13},
        {"duplicates: the last is found, as parsers keep it", R"({"m": [], "m": {}})", 9, 10, std::pair(15, 17), true,
         true, 17},
        {"nested members and string values of that name are not members",
         R"({"a": {"m": {}}, "b": "m", "c": ["m"]})", 0, 0, std::nullopt, false, false, 37},
        {"an empty root", "{ }", 0, 0, std::nullopt, false, false, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        const auto scan = JSONSpanScan::of(row.text, {"m"});
        ASSERT_TRUE(scan.isValidJSON);
        EXPECT_TRUE(scan.rootIsObject);
        EXPECT_EQ(scan.root.start, 0u);
        EXPECT_EQ(scan.root.end, row.text.size());
        EXPECT_EQ(scan.rootClosingGapStart, row.closingGapStart);
        ASSERT_EQ(scan.lastMember.has_value(), row.value.has_value());
        if (row.value) {
            EXPECT_EQ(scan.lastMember->keyGapStart, row.keyGapStart);
            EXPECT_EQ(scan.lastMember->keyStart, row.keyStart);
            EXPECT_EQ(scan.lastMember->value.start, row.value->first);
            EXPECT_EQ(scan.lastMember->value.end, row.value->second);
        }
        EXPECT_EQ(scan.lastMemberIsObject, row.lastIsObject);
        EXPECT_EQ(scan.pathRepeats, row.repeats);
        // lastMember and value differ for duplicates: the last member is still reported, but the
        // value at the path is withheld because it would be ambiguous.
        EXPECT_EQ(scan.value.has_value(), row.value.has_value() && !row.repeats);
    }
}

TEST(JSONSpanScan, FindsTheValueAtThePath) {
    struct Case {
        const char* description;
        std::string text;
        std::string found;
    };
    const Case cases[] = {
        {"nested objects", R"({"params":{"arguments":{"arguments":{"m":"x"}},"name":"n"}})", R"({"m":"x"})"},
        {"other members around it", R"({"id":1, "params" : {"x":[{"arguments":0}], "arguments": {"arguments" : [1, 2] } }})",
         "[1, 2]"},
        {"a key written with escapes", R"({"\u0070arams":{"arguments":{"arguments":"s"}}})", "\"s\""},
        {"repeated on the path", R"({"params":{"arguments":{"arguments":1}},"params":{}})", "<none>"},
        {"repeated at the end of the path", R"({"params":{"arguments":{"arguments":1,"arguments":2}}})", "<none>"},
        {"repeated off the path", R"({"x":{"params":1,"params":2},"params":{"arguments":{"arguments":3}}})", "3"},
        {"a step that is not an object", R"({"params":{"arguments":[{"arguments":1}]}})", "<none>"},
        {"missing", R"({"params":{"arguments":{}}})", "<none>"},
        {"the root is an array", R"([{"params":{"arguments":{"arguments":1}}}])", "<none>"},
        {"invalid text", R"({"params":{"arguments":{"arguments":1}}} x)", "<none>"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(valueOf(row.text, {"params", "arguments", "arguments"}), row.found);
    }
}

TEST(JSONSpanScan, CompactMeansWrittenAsDumpWritesIt) {
    struct Case {
        std::string value;
        bool compact;
    };
    // A value is compact when dump would write the same tokens. So 1e2 is not, as dump writes
    // 100.0, and -0 is not, as it is read as the integer 0. Twenty digits still fit an unsigned
    // 64-bit integer here, while twenty-one become a double and are written with an exponent.
    // Control characters must use the short escape where there is one, and lower-case hex
    // otherwise. A repeated key fails because parsing drops one of the members.
    const Case cases[] = {
        {R"({"content":[{"type":"text","text":"hello"}],"isError":false})", true},
        {R"({"b":1,"a":2})", true}, // member order aside
        {R"({"a":1,"a":2})", false},
        {R"({"x":{"a":1,"b":{"a":1}}})", true},
        {R"({"a": 1})", false},
        {R"([1,2])", true},
        {R"([1, 2])", false},
        {"[\n]", false},
        {R"({"s":"caf\u00e9"})", false},
        {"{\"s\":\"caf\xC3\xA9 \xF0\x9F\x98\x80\"}", true},
        {R"({"s":"a\/b"})", false},
        {R"({"s":"\"\\\b\f\n\r\t"})", true},
        {R"({"s":"\u0001\u001f"})", true},
        {R"({"s":"\u001F"})", false},
        {R"({"s":"\u000a"})", false},
        {R"({"s":"\ud83d\ude00"})", false},
        {R"({"n":[0,-1,123456789012345678]})", true},
        {R"({"n":-0})", false},
        {R"({"n":1.5})", true},
        {R"({"n":1.50})", false},
        {R"({"n":1e2})", false},
        {R"({"n":100.0})", true},
        {R"({"n":12345678901234567890})", true},
        {R"({"n":123456789012345678901})", false},
        {R"({"t":true,"f":false,"z":null})", true},
        {R"("text")", true},
        {R"({})", true},
        {R"({ })", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.value);
        const std::string text = R"({"result":)" + row.value + "}";
        const auto scan = JSONSpanScan::of(text, {"result"});
        ASSERT_TRUE(scan.value);
        EXPECT_EQ(scan.valueText(text), row.value);
        EXPECT_EQ(scan.valueIsCompact, row.compact);
        // What compact promises: the text's size is the size dump gives.
        if (scan.valueIsCompact) {
            // Only sizes are compared because dump sorts the members: {"b":1,"a":2} comes back as
            // {"a":2,"b":1}, different text of the same length.
            EXPECT_EQ(json::parse(row.value).dump().size(), row.value.size());
        }
    }
}

TEST(JSONSpanScan, TextWithoutTheValueParsesToTheRest) {
    const std::string text = R"({"jsonrpc":"2.0","result":{"big":[1,2,3]},"id":9})";
    const auto scan = JSONSpanScan::of(text, {"result"});
    ASSERT_TRUE(scan.value);
    // The value is replaced by an empty object and its key stays, so the remaining text is still
    // valid JSON and the other members can be read without parsing the large value.
    EXPECT_EQ(json::parse(scan.textWithoutValue(text)), (json{{"jsonrpc", "2.0"}, {"result", json::object()}, {"id", 9}}));
}

// Positions are those of the text as written, comments and all.
TEST(JSONSpanScan, CommentsAndTrailingCommasReadAsWhitespaceWhereAllowed) {
    struct Case {
        const char* description;
        std::string text;
        bool valid;
        std::string member; // the text of "m"'s value, when valid
    };
    const Case cases[] = {
        {"comments of both kinds around tokens", "// lead\n{/* a */\"m\" /* b */: // c\n [1 /* d */]}", true,
         "[1 /* d */]"},
        {"trailing commas in both kinds of container", "{\"m\": [1, 2,], \"n\": {\"x\": 1, /* c */ },}", true,
         "[1, 2,]"},
        {"a lone comma in an empty container", "{\"m\": [,], \"n\": {,}}", true, "[,]"},
        {"two commas before a bracket", "{\"m\": [1,,]}", false, ""},
        {"a comma before the first element", "{\"m\": [,1]}", false, ""},
        {"a comma after the root", "{\"m\": 1},", false, ""},
        {"an unterminated block comment", "{\"m\": 1} /* open", false, ""},
        {"a slash that starts no comment", "{\"m\": 1/2}", false, ""},
        {"a comment inside a literal", "{\"m\": tr/**/ue}", false, ""},
        {"a comment right after a number", "{\"m\": 12/**/}", true, "12"},
        {"slashes inside a string are content", "{\"m\": \"a//b/*c\"}", true, "\"a//b/*c\""},
        {"a line comment ends at a carriage return", "{\"m\": 1 // x\r}", true, "1"},
        {"comments only", "// nothing\n/* here */", false, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        const auto scan = JSONSpanScan::of(row.text, {"m"}, JSONSpanScan::Syntax::withComments);
        EXPECT_EQ(scan.isValidJSON, row.valid);
        // The same texts in the default syntax must still be judged as nlohmann judges them, so
        // the tolerance cannot leak into strict scans.
        EXPECT_EQ(JSONSpanScan::of(row.text, {"m"}).isValidJSON, nlohmannAccepts(row.text)) << "strict";
        if (row.valid) {
            ASSERT_TRUE(scan.value);
            EXPECT_EQ(scan.valueText(row.text), row.member);
        }
    }
}

TEST(JSONSpanScan, GapsEndAtTheFirstByteOutsideWhitespaceAndComments) {
    struct Case {
        std::string text;
        // The offset of the first byte that belongs to neither whitespace nor a comment, or npos
        // when a block comment is never closed.
        std::size_t gapEnd;
        std::size_t commentEnd; // of a comment at 0
    };
    const std::size_t none = std::string_view::npos;
    const Case cases[] = {
        {"  x", 2, none},
        {"// a\n x", 6, 4},
        {"// a\r\n x", 7, 4},
        {"// to the end", 13, 13},
        {"/* a\n b */x", 10, 10},
        {"/**/x", 4, 4},
        {"/*/ x", none, none},
        {"/* open", none, none},
        {"/x", 0, none},
        {"/", 0, none},
        {"", 0, none},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(::testing::PrintToString(row.text));
        EXPECT_EQ(JSONSpanScan::gapEnd(row.text, 0), row.gapEnd);
        EXPECT_EQ(JSONSpanScan::commentEnd(row.text, 0), row.commentEnd);
    }
}

} // namespace
} // namespace velmo
