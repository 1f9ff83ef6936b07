/*
 * Checks how one line from a client becomes a message. The parser keeps the arguments of an
 * execute_tool call as text beside the parsed value, where an empty object stands in their place,
 * and keeps the id as text too. Most tests therefore put the text back with whole() and compare
 * the outcome with what nlohmann's parser reads from the same line. The others cover long lines
 * scanned in advance in pieces, who owns the kept text, and lines that must be refused.
 */
#include "router/MCPRouterMessage.h"

#include "platform/JSONPlainRuns.h"
#include "platform/JSONSpanScan.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using nlohmann::json;

// The message a parser reads from the line, rebuilt from what was kept.
json whole(MCPRouterMessage message) {
    // Puts the kept text back where the parsed value has an empty object. The message is taken by
    // value, so the caller's copy stays as it was parsed.
    if (message.toolArguments)
        message.value["params"]["arguments"]["arguments"] = json::parse(*message.toolArguments);
    return message.value;
}

// A long line looked at in pieces as it came is checked as strictly as a
// line read whole: a byte that makes it invalid deep inside the arguments
// still refuses it, wherever the pieces were cut.
TEST(MCPRouterMessage, ALongLineLookedAtInPiecesIsCheckedAsStrictly) {
    // The same 300,000 characters stand on both sides of the tested bytes, so these lie deep
    // inside one long string and far from the ends of the line.
    const std::string text(300'000, 'x');
    const auto lineWith = [&](const std::string& inside) {
        return R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"execute_tool","arguments":{"server":"s","tool":"t","arguments":{"m":")" +
               text + inside + text + R"("}}}})";
    };
    // Valid are an escape and two-byte characters written out. Refused are a raw control
    // character, a byte that UTF-8 never uses, a lead byte without its continuation, an unknown
    // escape, and a quote that ends the string too early.
    const std::vector<std::pair<std::string, bool>> rows{
        {"plain", true}, {"\\u00e9 caf\xC3\xA9", true}, {std::string(1, '\x01'), false}, {"\xFF", false},
        {"\xC3", false}, {"\\q", false}, {"\"", false}};
    for (const auto& [inside, valid] : rows) {
        const std::string line = lineWith(inside);
        for (std::size_t pieceBytes : {65536u, 100'000u}) {
            SCOPED_TRACE(::testing::PrintToString(inside) + " in pieces of " + std::to_string(pieceBytes));
            JSONPlainRuns runs;
            // Each call passes the line from its start up to the cut, not just the new piece. For
            // a line a little over 600,000 bytes, pieces of 65,536 give 9 cuts and pieces of
            // 100,000 give 6. The rest after the last cut is not scanned here and is left to
            // parse.
            for (std::size_t end = pieceBytes; end < line.size(); end += pieceBytes)
                runs.extend(std::string_view(line).substr(0, end));
            // A run that is not UTF-8 is not kept: the scan reads it itself.
            const auto found = runs.take();
            // Only a valid line must leave runs behind. For the others it is the refusal by parse
            // that counts, with or without runs.
            if (valid) {
                EXPECT_FALSE(found.empty());
            }
            const auto message = MCPRouterMessage::parse(line, found);
            ASSERT_EQ(message.has_value(), valid);
            if (valid) {
                EXPECT_EQ(whole(*message), json::parse(line));
            }
        }
    }
}

// Given the line's own buffer, the arguments are kept where they are in it.
TEST(MCPRouterMessage, KeepsTheArgumentsInTheLinesBufferWhenGivenIt) {
    const auto line = std::make_shared<const std::string>(
        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"execute_tool","arguments":{"server":"s","tool":"t","arguments":{"m":"x"}}}})");
    // The middle argument says that nothing was scanned in advance. The third shares ownership of
    // the buffer, which then lives as long as the message that points into it.
    auto message = MCPRouterMessage::parse(*line, {}, line);
    ASSERT_TRUE(message && message->toolArguments);
    EXPECT_EQ(*message->toolArguments, R"({"m":"x"})");
    EXPECT_EQ(message->storage, line);
    // Compares addresses and not contents, which shows that the arguments were not copied.
    EXPECT_EQ(message->toolArguments->data(), line->data() + line->find(R"({"m")"));
    // Without it, they are a copy of their own.
    auto copied = MCPRouterMessage::parse(*line);
    ASSERT_TRUE(copied && copied->toolArguments && copied->storage);
    // The storage made here starts with the arguments themselves, so it holds them without the
    // rest of the line before them.
    EXPECT_EQ(copied->toolArguments->data(), copied->storage->data());
}

TEST(MCPRouterMessage, KeepsCompactExecuteToolArgumentsAsText) {
    struct Case {
        const char* description;
        std::string line;
        std::optional<std::string> kept;
    };
    const Case cases[] = {
        {"compact arguments",
         R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"execute_tool","arguments":{"server":"s","tool":"t","arguments":{"z":[1,{"y":"\"\u0001"}],"a":true}}}})",
         R"({"z":[1,{"y":"\"\u0001"}],"a":true})"},
        {"params before the method",
         R"({"params":{"arguments":{"arguments":{"m":"x"},"server":"s"},"name":"execute_tool"},"id":"a","method":"tools/call"})",
         R"({"m":"x"})"},
        {"spaces inside the arguments",
         R"({"id":1,"method":"tools/call","params":{"name":"execute_tool","arguments":{"arguments":{"m": "x"}}}})",
         std::nullopt},
        {"escapes that dump writes otherwise",
         R"({"id":1,"method":"tools/call","params":{"name":"execute_tool","arguments":{"arguments":{"m":"\u00e9"}}}})",
         std::nullopt},
        {"arguments that are not an object",
         R"({"id":1,"method":"tools/call","params":{"name":"execute_tool","arguments":{"arguments":[1]}}})", std::nullopt},
        {"another tool", R"({"id":1,"method":"tools/call","params":{"name":"search_tools","arguments":{"arguments":{}}}})",
         std::nullopt},
        {"another method", R"({"id":1,"method":"ping","params":{"name":"execute_tool","arguments":{"arguments":{}}}})",
         std::nullopt},
        {"params twice, the last one wins",
         R"({"id":1,"method":"tools/call","params":{"name":"execute_tool","arguments":{"arguments":{"a":1}}},"params":{"name":"execute_tool","arguments":{"arguments":{"b":2}}}})",
         std::nullopt},
        {"a byte order mark and spaces around",
         "\xEF\xBB\xBF { \"id\" : 1 , \"method\" : \"tools/call\" , \"params\" : { \"name\" : \"execute_tool\" , "
         "\"arguments\" : { \"arguments\" : {\"k\":\"v\"} } } } ",
         R"({"k":"v"})"},
        {"the envelope a client writes, with spaces",
         R"( { "jsonrpc" : "2.0" , "id" : -1.5e2 , "method" : "tools/call" , "params" : { "name" : "execute_tool" , "arguments" : { "server" : "sé" , "tool" : "t" , "arguments" : {"k":1} } } } )",
         R"({"k":1})"},
        {"a string id, no jsonrpc", R"({"id":"a b","method":"tools/call","params":{"arguments":{"tool":"t","arguments":{},"server":"s"},"name":"execute_tool"}})",
         "{}"},
        {"id null", R"({"id":null,"method":"tools/call","params":{"name":"execute_tool","arguments":{"arguments":{}}}})", "{}"},
        {"no id", R"({"method":"tools/call","params":{"name":"execute_tool","arguments":{"arguments":{}}}})", "{}"},
        {"escapes in the server's name",
         R"({"id":1,"method":"tools/call","params":{"name":"execute_tool","arguments":{"server":"a\"bé","arguments":{}}}})", "{}"},
        {"no tool's name",
         R"({"id":1,"method":"tools/call","params":{"arguments":{"server":"s","tool":"t","arguments":{}}}})", std::nullopt},
        {"other members in params",
         R"({"id":1,"method":"tools/call","params":{"_meta":{"progressToken":7},"name":"execute_tool","arguments":{"arguments":{}}}})", "{}"},
        {"a server that is not a string",
         R"({"id":1,"method":"tools/call","params":{"name":"execute_tool","arguments":{"server":3,"arguments":{}}}})", "{}"},
        {"the server twice, the last one wins",
         R"({"id":1,"method":"tools/call","params":{"name":"execute_tool","arguments":{"server":"a","server":"b","arguments":{}}}})", "{}"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        auto message = MCPRouterMessage::parse(row.line);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->toolArguments, row.kept);
        // The id as the client wrote it, byte for byte.
        const auto id = JSONSpanScan::of(row.line, {"id"});
        // A line without an id gives no text, while an id of null gives the text "null". The two
        // cases must stay apart.
        EXPECT_EQ(message->idText, id.value ? std::optional<std::string>(id.valueText(row.line)) : std::nullopt);
        if (row.kept) {
            // The arguments are not held twice: beside kept text the parsed value has only an
            // empty object. Code that reads the value alone would take the call for one without
            // arguments.
            EXPECT_EQ(message->value.at("params").at("arguments").at("arguments"), json::object());
        }
        // Holds for the rows without kept text as well, where whole() returns the parsed value
        // unchanged.
        EXPECT_EQ(whole(*message), json::parse(row.line));
    }
}

// A plain call's numeric id is read without the parser, and must come out
// as the parser gives it: the same kind of number, the same value.
TEST(MCPRouterMessage, APlainCallsNumericIDIsTheNumberTheParserReads) {
    // The long numbers sit on the edges of the 64-bit types. 18446744073709551615 is the largest
    // unsigned value, and one more has to become a floating-point number. The same happens one
    // below -9223372036854775808.
    for (const std::string id : {"0", "7", "-0", "-3", "18446744073709551615", "18446744073709551616",
                                 "-9223372036854775808", "-9223372036854775809", "1.5", "1e3", "-2E-2"}) {
        SCOPED_TRACE(id);
        const std::string line = R"({"jsonrpc":"2.0","id":)" + id +
                                 R"(,"method":"tools/call","params":{"name":"execute_tool","arguments":{"server":"s","tool":"t","arguments":{}}}})";
        const auto message = MCPRouterMessage::parse(line);
        ASSERT_TRUE(message);
        // Guards the test's purpose: without kept arguments the line would have gone another way
        // and the id check would say little about plain calls.
        ASSERT_TRUE(message->toolArguments); // read as a plain call
        const json expected = json::parse(id);
        // The type is compared on its own because nlohmann treats an integer and a floating-point
        // number of equal value as equal.
        EXPECT_EQ(message->value.at("id").type(), expected.type());
        EXPECT_EQ(message->value.at("id").dump(), expected.dump());
        // The text stays as written even where the number prints differently: 1e3 is dumped as
        // 1000.0 but kept as "1e3".
        EXPECT_EQ(message->idText, id);
    }
}

TEST(MCPRouterMessage, LinesThatAreNotObjectsGiveNothing) {
    // Besides values that are not objects, there are objects cut short, followed by more text or
    // holding bad UTF-8. The last row has a number with a leading zero inside the tool arguments,
    // so arguments that could be kept as text are checked for valid JSON too.
    const std::string lines[] = {
        "", " ", "nope", "[1]", "3", "\"text\"", "null", "true", "{\"a\":1", "{\"a\":1} x", "{\"a\":\"\xFF\"}",
        std::string(1000, '[') + std::string(1000, ']'),
        R"({"method":"tools/call","params":{"name":"execute_tool","arguments":{"arguments":{"a":01}}}})"};
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(MCPRouterMessage::parse(line));
    }
}

TEST(MCPRouterMessage, LinesNestedTooDeepGiveNothing) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Objects nested 1,000 deep around a single 1, so that the limit is tested on objects as well
    // as on arrays.
    const std::string deepObject = [] {
        std::string text;
        for (int level = 0; level < 1000; ++level) text += R"({"k":)";
        return text + "1" + std::string(1000, '}');
    }();
    // Both arguments are pasted in as raw JSON, which is why the plain server name is passed with
    // its quotes.
    auto executeTool = [](const std::string& server, const std::string& arguments) {
        return R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"execute_tool","arguments":{"server":)" +
               server + R"(,"tool":"t","arguments":)" + arguments + "}}}";
    };
    struct Case {
        const char* description;
        std::string line;
    };
    // The depth is placed wherever a line can carry it: in the id, in params, in the tool
    // arguments and in the server's name. The arguments come once compact and once with a space,
    // since the two forms are read differently.
    const Case refused[] = {
        {"an id 100,000 arrays deep", R"({"jsonrpc":"2.0","id":)" + deep + R"(,"method":"ping"})"},
        {"an id 1,000 objects deep", R"({"jsonrpc":"2.0","id":)" + deepObject + R"(,"method":"ping"})"},
        {"params 100,000 deep", R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":)" + deep + "}"},
        {"tool arguments 100,000 deep, kept as text", executeTool(R"("s")", R"({"a":)" + deep + "}")},
        {"tool arguments 100,000 deep, written loosely", executeTool(R"("s")", R"({"a": )" + deep + "}")},
        {"a server argument 100,000 deep", executeTool(deep, "{}")},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.description);
        EXPECT_FALSE(MCPRouterMessage::parse(row.line));
    }
    // A shallow message still parses, so the refusals above are due to the depth and not to a
    // parser that turns everything down.
    EXPECT_TRUE(MCPRouterMessage::parse(R"({"jsonrpc":"2.0","method":"notifications/initialized"})"));
}

// Whatever JSON value the id is, the message is read and the reply gets the
// id's own text, with only the whitespace between its tokens left out.
TEST(MCPRouterMessage, AnyIDIsKeptAsItsOwnText) {
    struct Case {
        std::string id;
        std::string text;
    };
    // Whitespace goes between tokens but stays inside strings, as in " spaced  id ". Numbers are
    // not rewritten: 1e2 stays 1e2, and the 30 digits all survive although no 64-bit integer can
    // hold them.
    const Case cases[] = {
        {"{}", "{}"},
        {"[]", "[]"},
        {"true", "true"},
        {"false", "false"},
        {"null", "null"},
        {R"({"a":1})", R"({"a":1})"},
        {R"( { "a" : [ 1 , 2e0 ] , "b c" : "d\" e" } )", R"({"a":[1,2e0],"b c":"d\" e"})"},
        {"1e2", "1e2"},
        {"-0", "-0"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {R"(" spaced  id ")", R"(" spaced  id ")"},
    };
    for (const auto& row : cases) {
        // A plain ping, and an execute_tool call whose arguments are kept as text.
        for (const std::string method :
             {R"("ping")", R"("tools/call","params":{"name":"execute_tool","arguments":{"arguments":{"k":1}}})"}) {
            const std::string line = R"({"jsonrpc":"2.0","id":)" + row.id + R"(,"method":)" + method + "}";
            SCOPED_TRACE(line);
            const auto message = MCPRouterMessage::parse(line);
            ASSERT_TRUE(message);
            EXPECT_EQ(message->idText, row.text);
            // Confirms that the two lines really differ in form: the ping keeps no arguments, the
            // call does.
            EXPECT_EQ(message->toolArguments.has_value(), method != R"("ping")");
            // The parsed id is checked against the parser's own reading, separately from its text,
            // since the two may differ in precision and spelling.
            EXPECT_EQ(message->value.at("id"), json::parse(row.id));
            EXPECT_EQ(whole(*message), json::parse(line));
        }
    }
}

} // namespace
} // namespace velmo
