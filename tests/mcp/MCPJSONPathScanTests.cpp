/*
 * Holds MCPJSONPathScan against nlohmann's parser, which serves as the reference. One scan tells
 * whether a text is valid JSON, where the value at a path lies, and whether that value is written
 * the way dump() would write it. The first tests compare validity over hand-picked and
 * systematically altered texts; the later ones check the value found, its compactness, and the
 * text with the value taken out. The accessors take the text again and need the same one that was
 * scanned.
 */
#include "mcp/MCPJSONPathScan.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo {
namespace {

using nlohmann::json;

// With exceptions turned off, the parser returns a discarded value on failure. That is distinct
// from a valid null, so the text "null" still counts as accepted.
bool nlohmannAccepts(std::string_view text) {
    return !json::parse(text, nullptr, false).is_discarded();
}

std::string valueOf(std::string_view text, std::initializer_list<std::string_view> path) {
    const auto scan = MCPJSONPathScan::of(text, path);
    return scan.value ? std::string(scan.valueText(text)) : "<none>";
}

TEST(MCPJSONPathScan, AcceptsWhatTheParserAccepts) {
    // No expected results are listed, because the parser decides each case. "1e400" fits the
    // number grammar, for example, but the parser refuses it as too large for a double. Texts with
    // a zero byte are built with an explicit length, as they would otherwise end at that byte.
    const std::vector<std::string> texts = {
        "{}", "[]", "0", "-0", "\"\"", "true", "null", " \t\r\n{ \"a\" : [ 1 , 2 ] } \n",
        "\xEF\xBB\xBF{\"a\":1}", "{\"a\":1,}", "[1,]", "{\"a\" 1}", "{\"a\":1", "{\"a\":1}}", "{} {}", "", "  ",
        "01", "1.", ".5", "1e", "1e+", "-", "+1", "1E5", "1e400", "-1e400", "123456789012345678901234567890",
        "1.7976931348623157e308", "tru", "nul", "falsey", "[true,false,null]",
        "\"\\u0041\\n\\t\\/\\\\\\\"\"", "\"\\x\"", "\"\\u12\"", "\"\\u00zz\"", "\"\\ud83d\\ude00\"", "\"\\ud83d\"",
        "\"\\ude00\"", "\"\\ud83dx\"", "\"\\ud83d\\u0041\"", std::string("\"a\0b\"", 5), std::string("{\0}", 3),
        "\"tab\there\"", "\"caf\xC3\xA9\"", "\"\xC3\"", "\"\xC0\xAF\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"",
        "\"\xE2\x82\xAC\xF0\x9F\x98\x80\"", "\"\xFF\"", "{\"\xC3\xA9\":1}", "[[[[[[[[[[]]]]]]]]]]", "[[[[]]]",
        "{\"a\":{\"b\":{\"c\":[{\"d\":\"e\"}]}}}", "\"unterminated", "\"ends in escape\\",
    };
    for (const auto& text : texts) {
        // PrintToString escapes control and non-ASCII bytes, so a failing text can be read in the
        // output.
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_EQ(MCPJSONPathScan::of(text, {"a"}).isValidJSON, nlohmannAccepts(text));
    }
}

// Every byte of a document that exercises each token, replaced in turn by
// bytes that matter to the grammar, at every offset within the eight-byte
// steps of the string scanner.
TEST(MCPJSONPathScan, AgreesWithTheParserOnEverySingleByteChange) {
    const std::string seed = "{\"id\":7,\"params\":{\"name\":\"x\\u00e9y\",\"arguments\":{\"list\":[1,-2.5e3,true,"
                             "null,\"a longer string caf\xC3\xA9 with \\\"quotes\\\"\"],\"empty\":{}}}}";
    // The literal is split after \xFF because the hex escape would otherwise swallow the "0e"
    // behind it. The length of 20 covers 14 characters before the split and 6 after it, and the
    // zero byte is added separately.
    const std::string replacements = std::string("\"\\{}[],: \x01\x7F\x80\xC3\xFF" "0e-.tu", 20) + std::string(1, '\0');
    for (std::size_t index = 0; index < seed.size(); ++index) {
        for (char replacement : replacements) {
            // Starts from a fresh copy each time, so exactly one position can differ from the
            // seed.
            std::string text = seed;
            text[index] = replacement;
            SCOPED_TRACE(::testing::PrintToString(text));
            const auto scan = MCPJSONPathScan::of(text, {"params", "arguments"});
            ASSERT_EQ(scan.isValidJSON, nlohmannAccepts(text));
            // A change inside "params" or "arguments" can leave the text valid but the path
            // missing, so the value is compared only when one was found. The scan's piece must
            // parse to the same value that the parser finds at that path.
            if (scan.value) {
                ASSERT_TRUE(json::parse(text).at("params").at("arguments") == json::parse(scan.valueText(text)));
            }
        }
    }
}

// Strings are scanned many bytes at a time: every kind of byte that ends a
// run, at every place in strings longer than one step.
TEST(MCPJSONPathScan, LongStringsWithASpecialByteAnywhere) {
    // Covers complete escapes, a quote or backslash on its own, control bytes, and whole and
    // broken UTF-8 sequences. Some of them are valid within a string, such as \x7f, so ending a
    // run must not by itself mean refusing the text.
    const std::vector<std::string> specials = {"\\\"", "\\n", "\\u00e9", "\"", "\\", "\x1f", "\x7f", "\xC3\xA9",
                                               "\xF0\x9F\x98\x80", "\xC3", "\xED\xA0\x80", "\xFF", std::string(1, '\0')};
    // 15 to 17 and 31 to 33 lie just below, at and just above a multiple of 16, so runs end on
    // both sides of a step and exactly on its edge.
    for (std::size_t length : {15u, 16u, 17u, 31u, 32u, 33u, 47u, 70u}) {
        // Going up to and including length also puts the special bytes right before the closing
        // quote, where a lone backslash turns that quote into part of the string.
        for (std::size_t at = 0; at <= length; ++at) {
            for (const auto& special : specials) {
                std::string content(length, 'a');
                content.insert(at, special);
                const std::string text = "{\"result\":\"" + content + "\",\"n\":1}";
                SCOPED_TRACE(::testing::PrintToString(text));
                const auto scan = MCPJSONPathScan::of(text, {"n"});
                ASSERT_EQ(scan.isValidJSON, nlohmannAccepts(text));
                // "n" comes after the string, so finding it shows that the scan left the string at
                // the right place. In invalid text no value may be reported, even if the path was
                // reached.
                ASSERT_EQ(scan.value.has_value(), scan.isValidJSON);
            }
        }
    }
}

TEST(MCPJSONPathScan, FindsTheValueAtThePath) {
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
        // All rows share this path of three steps, so "arguments" has to be found inside another
        // "arguments".
        EXPECT_EQ(valueOf(row.text, {"params", "arguments", "arguments"}), row.found);
    }
}

TEST(MCPJSONPathScan, CompactMeansWrittenAsDumpWritesIt) {
    struct Case {
        std::string value;
        bool compact;
    };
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
        const auto scan = MCPJSONPathScan::of(text, {"result"});
        ASSERT_TRUE(scan.value);
        // The value comes back exactly as written, with its own spacing, and without the wrapper
        // around it.
        EXPECT_EQ(scan.valueText(text), row.value);
        EXPECT_EQ(scan.valueIsCompact, row.compact);
        // What compact promises: the text's size is the size dump gives.
        if (scan.valueIsCompact) {
            // Only sizes are compared, because dump() sorts the members: {"b":1,"a":2} comes back
            // with "a" first but still has 13 bytes.
            EXPECT_EQ(json::parse(row.value).dump().size(), row.value.size());
        }
    }
}

TEST(MCPJSONPathScan, TextWithoutTheValueParsesToTheRest) {
    const std::string text = R"({"jsonrpc":"2.0","result":{"big":[1,2,3]},"id":9})";
    const auto scan = MCPJSONPathScan::of(text, {"result"});
    ASSERT_TRUE(scan.value);
    // An empty object takes the value's place, since a bare gap after "result": would not parse.
    // The members before and after it are kept, so the id can be read without building the large
    // value.
    EXPECT_EQ(json::parse(scan.textWithoutValue(text)), (json{{"jsonrpc", "2.0"}, {"result", json::object()}, {"id", 9}}));
}

} // namespace
} // namespace velmo
