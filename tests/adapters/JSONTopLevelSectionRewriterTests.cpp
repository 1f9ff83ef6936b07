/*
 * Exercises JSONTopLevelSectionRewriter::replacingObject, which takes a key, an object and a
 * file's text and returns the text with that one top-level member set. Fixed tables pin exact
 * output bytes for chosen layouts and exact error texts for input that has to be refused. A seeded
 * generator then builds random files, and the last test checks each result against properties:
 * bytes outside the member are kept, a second rewrite changes nothing, and the parsed data differs
 * in the member alone. Generator and test share the recorded range of the member's value, which
 * tells the test which bytes may change.
 */
#include "adapters/JSONTopLevelSectionRewriter.h"

#include "platform/JSONSpanScan.h"
#include "workspace/JSONConfiguration.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace velmo {
namespace {

using nlohmann::json;
using RewriteError = JSONTopLevelSectionRewriter::RewriteError;

// json::parse rejects comments and trailing commas by default, so text that may hold either passes
// through normalizedBytes first. Results compared this way say nothing about layout; the byte
// checks cover that.
json parsedClientFile(const std::string& text) {
    return json::parse(JSONConfiguration::normalizedBytes(text, true));
}

// {"s": 1} as the rewriter renders it, its following lines shifted and
// ended as the file's lines are.
std::string rendered(const std::string& indentation, const std::string& lineEnd = "\n") {
    // The opening brace gets no indentation because it follows the key on its line. With a tab and
    // CRLF the result is a brace, CRLF, tab, two spaces and the entry, CRLF, tab and the closing
    // brace: the file's indentation comes first, then two spaces per level inside the value.
    return "{" + lineEnd + indentation + "  \"s\": 1" + lineEnd + indentation + "}";
}

// One input and the exact bytes expected back; the description is shown with a failure so that the
// row can be found.
struct RewriteCase {
    const char* description;
    std::string input;
    std::string expected;
};

// The rows fall into two groups: the member is missing and gets inserted before the root's closing
// brace, or it exists and just its value is replaced. In the first, {"a": 1} gains a comma
// directly after the 1, then a line break, two spaces, the member and another break before the
// brace. The final newline is added only when a whole document is created; {} ends without one
// because the input did.
std::vector<RewriteCase> rewriteCases() {
    const std::string member = "\"mcpServers\": ";
    return {
        {"an empty file becomes a new document", "", "{\n  " + member + rendered("  ") + "\n}\n"},
        {"a file of only whitespace becomes a new document", " \n\t\r\n",
         "{\n  " + member + rendered("  ") + "\n}\n"},
        {"an empty root gains the member without a comma", "{}", "{\n  " + member + rendered("  ") + "\n}"},
        {"a root of only whitespace gains the member without a comma, on the line before the brace's",
         "{ \n }", "{ \n  " + member + rendered("  ") + "\n }"},
        {"a root holding only a comment gains the member without a comma", "{ /* none */ }",
         "{ /* none */ \n  " + member + rendered("  ") + "\n}"},
        {"the last member's value gains the comma and the member a line of its own before the brace",
         "{\n  \"a\": 1\n}", "{\n  \"a\": 1,\n  " + member + rendered("  ") + "\n}"},
        {"an indented closing brace keeps its line", "{\n  \"a\": 1\n  }",
         "{\n  \"a\": 1,\n  " + member + rendered("  ") + "\n  }"},
        {"the comma goes before a comment after the last value", "{\n  \"a\": 1 // last\n}",
         "{\n  \"a\": 1, // last\n  " + member + rendered("  ") + "\n}"},
        {"a line break inside a block comment before the brace is not the brace's line",
         "{\"a\": 1 /* x\n */}", "{\"a\": 1, /* x\n */\n  " + member + rendered("  ") + "\n}"},
        {"a trailing comma is reused, seen through a comment", "{\n    \"a\": 1, // keep\n}",
         "{\n    \"a\": 1, // keep\n    " + member + rendered("    ") + "\n}"},
        {"a root on one line gets two spaces", "{\"a\": 1}",
         "{\"a\": 1,\n  " + member + rendered("  ") + "\n}"},
        {"CRLF and tabs stay, and the inserted lines end with CRLF", "{\r\n\t\"a\": 1\r\n}\r\n",
         "{\r\n\t\"a\": 1,\r\n\t" + member + rendered("\t", "\r\n") + "\r\n}\r\n"},
        {"a tab-indented member keeps its tabs, the comma and CRLF after it, its new lines ended by CRLF",
         "{\r\n\t\"mcpServers\": [],\r\n\t\"b\": true\r\n}\r\n",
         "{\r\n\t" + member + rendered("\t", "\r\n") + ",\r\n\t\"b\": true\r\n}\r\n"},
        {"a scalar value is replaced; the comma and comment after it stay",
         "{\"mcpServers\": 7, // c\n \"x\": 1}", "{" + member + rendered("") + ", // c\n \"x\": 1}"},
        {"a string value is replaced", "{\n  \"mcpServers\" : \"none\"\n}",
         "{\n  \"mcpServers\" : " + rendered("  ") + "\n}"},
        {"a key spelled with a Unicode escape is matched", "{\"\\u006dcpServers\": []}",
         "{\"\\u006dcpServers\": " + rendered("") + "}"},
        {"a nested member and a string value of that name are left alone",
         "{\"a\": {\"mcpServers\": 1}, \"b\": \"mcpServers\"}",
         "{\"a\": {\"mcpServers\": 1}, \"b\": \"mcpServers\",\n  " + member + rendered("  ") + "\n}"},
        {"of duplicate members the last, which the client reads, is replaced; the first stays",
         "{\"mcpServers\": {\"old\": 1}, \"mcpServers\": {\"old\": 2}}",
         "{\"mcpServers\": {\"old\": 1}, " + member + rendered("") + "}"},
        {"a later duplicate that is not an object is the one replaced",
         "{\"mcpServers\": {}, \"mcpServers\": 5}", "{\"mcpServers\": {}, " + member + rendered("") + "}"},
        {"comments and trailing commas elsewhere stay byte for byte",
         "{\n  // servers below\n  \"theme\": \"dark\", /* x */\n  \"mcpServers\": {\"old\": {\"command\": "
         "\"a\"},},\n  \"list\": [1, 2,],\n}\n",
         "{\n  // servers below\n  \"theme\": \"dark\", /* x */\n  " + member + rendered("  ") +
             ",\n  \"list\": [1, 2,],\n}\n"},
        {"a leading byte order mark stays and the root after it is found", "\xEF\xBB\xBF{}",
         "\xEF\xBB\xBF{\n  " + member + rendered("  ") + "\n}"},
        {"a comment before the key on its line counts as indentation", "{\n/*c*/\"mcpServers\": 1\n}",
         "{\n/*c*/" + member + rendered("     ") + "\n}"},
    };
}

TEST(JSONTopLevelSectionRewriterTest, RewritesEachCaseByteForByte) {
    const json value = {{"s", 1}};
    for (const auto& row : rewriteCases()) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(JSONTopLevelSectionRewriter::replacingObject("mcpServers", value, row.input), row.expected);
    }
}

TEST(JSONTopLevelSectionRewriterTest, RendersSortedKeysWithSlashesAsWritten) {
    // The keys are given as b, then a, while the expected text has a first: nlohmann's default
    // object type keeps its keys sorted. The address in the value checks that slashes come out
    // without a backslash.
    const json value = {{"b", {{"url", "https://a.test/b"}}}, {"a", json::array()}};
    EXPECT_EQ(JSONTopLevelSectionRewriter::replacingObject("servers", value, "{}"),
              "{\n  \"servers\": {\n    \"a\": [],\n    \"b\": {\n      \"url\": \"https://a.test/b\"\n"
              "    }\n  }\n}");
}

// One refusal. The errorCase decides which handler of the test has to see the exception, and text
// has to equal its message exactly.
struct FailureCase {
    const char* description;
    std::string input;
    json value;
    std::optional<RewriteError::Case> errorCase; // none: the parser's own error
    std::string text;
};

// {"a": {"a": ... {}}}, `depth` objects in all.
json nestedObjects(std::size_t depth) {
    // The innermost empty object counts as the first level, so the loop starts at 1. A depth of 3
    // wraps twice and gives {"a": {"a": {}}}.
    json value = json::object();
    for (std::size_t level = 1; level < depth; ++level) value = json{{"a", std::move(value)}};
    return value;
}

// The member sits one level below the root, so its value may be one level
// shallower than the deepest text the scan reads.
TEST(JSONTopLevelSectionRewriterTest, AValueAsDeepAsTheFileAllowsIsWritten) {
    const json value = nestedObjects(JSONSpanScan::maximumDepth - 1);
    const std::string text = JSONTopLevelSectionRewriter::replacingObject("mcpServers", value, "{\"mcpServers\": {}}");
    // The result holds no comments here, so json::parse reads it without normalizing first.
    EXPECT_EQ(json::parse(text).at("mcpServers"), value);
}

TEST(JSONTopLevelSectionRewriterTest, RefusesWhatItCannotWrite) {
    const json value = {{"s", 1}};
    const std::string invalidRoot = "The configuration is not a valid JSON object.";
    const std::string notGenerated = "The updated configuration could not be generated.";
    const std::vector<FailureCase> cases = {
        {"an array root", "[1, 2]", value, RewriteError::Case::invalidRoot, invalidRoot},
        {"a string root", "\"text\"", value, RewriteError::Case::invalidRoot, invalidRoot},
        {"a number root", " 42 ", value, RewriteError::Case::invalidRoot, invalidRoot},
        {"a value that is not an object", "{}", json::array(), RewriteError::Case::serializationFailed,
         notGenerated},
        {"a value holding bytes that are not UTF-8", "{}", json{{"s", "\xFF"}},
         RewriteError::Case::serializationFailed, notGenerated},
        {"a file that is not JSON", "{\"a\": }", value, std::nullopt,
         "The configuration is not valid JSON: [json.exception.parse_error.101] parse error at line 1, "
         "column 7: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
        {"a file of only comments", "// nothing here\n", value, std::nullopt,
         "The configuration is not valid JSON: [json.exception.parse_error.101] parse error at line 2, "
         "column 1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a "
         "literal"},
        {"a file nested deeper than any reader here goes",
         "{\"a\": " + std::string(600, '[') + std::string(600, ']') + "}", value, std::nullopt,
         "The configuration is not valid JSON: [json.exception.parse_error.101] parse error: nesting deeper than 512 levels"},
        {"a value that would nest the file too deep", "{\"mcpServers\": {}}",
         nestedObjects(JSONSpanScan::maximumDepth), std::nullopt,
         "The configuration is not valid JSON: [json.exception.parse_error.101] parse error: nesting deeper than 512 levels"},
        {"an unterminated block comment", "{} /* open", value, std::nullopt,
         "The configuration is not valid JSON: [json.exception.parse_error.101] parse error at line 1, "
         "column 4: syntax error while parsing value - invalid literal; last read: '{} /'; expected "
         "end of input"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        try {
            JSONTopLevelSectionRewriter::replacingObject("mcpServers", row.value, row.input);
            // Reached only when the call returned normally. ADD_FAILURE records the failure
            // without throwing or leaving the test, so the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const RewriteError& error) {
            // Wrapping the case in an optional makes a row that expects none fail here, so a
            // RewriteError cannot pass for a parser error.
            EXPECT_EQ(std::optional(error.errorCase()), row.errorCase);
            EXPECT_EQ(error.what(), row.text);
        } catch (const UserFacingError& error) {
            // A row that names an errorCase fails here, because its exception had to arrive as a
            // RewriteError.
            EXPECT_EQ(row.errorCase, std::nullopt);
            EXPECT_EQ(error.what(), row.text);
        }
    }
}

// Writes random JSON with comments, trailing commas, tabs and CRLF, and
// remembers where the top-level member under test sits.
class ClientFileGenerator {
public:
    // The seed fixes the sequence of mt19937, but the standard leaves the algorithm of
    // uniform_int_distribution to the library, so one seed may give different files on different
    // platforms. The file's text in a failure's trace is the dependable record.
    explicit ClientFileGenerator(unsigned seed) : random_(seed) {}

    // file() spells this key out itself, plain and with an escape, so a change here has to be made
    // there too.
    static constexpr const char* target = "mcpServers";

    // Offsets count bytes in text. The value's range is half-open and leaves out the whitespace
    // and comments around the value, which a rewrite has to keep.
    struct File {
        std::string text;
        // The member's value range, or none with the root's closing brace.
        std::optional<std::pair<std::size_t, std::size_t>> value;
        std::size_t rootClose = 0;
    };

    File file() {
        File made;
        // The text starts over with each call while random_ runs on, so a second call gives a
        // different file.
        out_.clear();
        trivia();
        out_ += '{';
        const int members = pick(0, 5);
        // One file in four has no target. Otherwise targetAt is the number of other members before
        // it, and it may equal members, which puts the target last.
        const int targetAt = chance(4) ? -1 : pick(0, members);
        // Runs one step past the other members so that a target placed after all of them is still
        // written. With members at 0 the single pass can write the target alone.
        for (int index = 0; index <= members; ++index) {
            if (index == targetAt) {
                separator(index);
                trivia();
                out_ += chance(3) ? "\"\\u006dcpServers\"" : "\"mcpServers\"";
                trivia();
                out_ += ':';
                trivia();
                // Taken after the trivia that follows the colon, and the end is taken before the
                // next trivia, so the range covers exactly the value.
                const std::size_t start = out_.size();
                anyValue(2);
                made.value = std::pair(start, out_.size());
                trivia();
            }
            if (index < members) {
                // Passes the number of members already written, counting the target once it is
                // out. With the target at 0, the first other member gets separator(1) and so a
                // comma; without a target it gets separator(0) and none.
                separator(index + (targetAt >= 0 && index >= targetAt ? 1 : 0));
                trivia();
                string(otherKeys);
                trivia();
                out_ += ':';
                trivia();
                // A string value that equals the target's name checks that the rewriter matches
                // keys, not just any string with that content.
                if (chance(3)) {
                    out_ += "\"mcpServers\"";
                } else {
                    anyValue(2);
                }
                trivia();
            }
        }
        // The last byte is an opening brace only when no member was written, since no value or
        // trivia entry ends in one. This keeps a lone comma out of an empty root, where it would
        // not be a trailing comma.
        if (chance(2) && out_.back() != '{') {
            out_ += ',';
            trivia();
        }
        made.rootClose = out_.size();
        out_ += '}';
        trivia();
        made.text = out_;
        return made;
    }

    json servers() {
        json value = json::object();
        // Numbers may repeat, and a repeated one overwrites the earlier entry, so the object can
        // hold fewer servers than counted. With a count of 0 it stays empty, which tests writing
        // {} as the value.
        for (int count = pick(0, 3); count > 0; --count) {
            value["server-" + std::to_string(pick(0, 99))] = {{"command", "run"}, {"args", {"--x", "é/ü"}}};
        }
        return value;
    }

private:
    // Must not contain the target: a second top-level member of that name would make the recorded
    // range ambiguous. The key mcpServers2 is there to catch matching by prefix.
    static inline const std::vector<std::string> otherKeys = {"theme", "a", "mcpServers2", "projects", "é"};
    // The target's name is wanted here, because a member nested inside another value must be left
    // alone.
    static inline const std::vector<std::string> nestedKeys = {"mcpServers", "servers", "b", "x y"};
    // These are copied between quotes without escaping, so each has to be valid JSON string source
    // already. They hold what could mislead a scan: comment marks, brackets, an escaped quote, and
    // an escaped backslash right before the closing quote.
    static inline const std::vector<std::string> stringValues = {
        "plain", "https://a.test//b", "quote \\\" and /* not */", "back\\\\", "mcpServers", "{[,]}", "\\u00e9"};
    // Each line comment ends with its own line break; without it, the comment would swallow the
    // next token. The block comments contain brackets, quotes and slashes that a scan has to skip.
    static inline const std::vector<std::string> trivias = {
        " ", "\t", "\n", "\r\n", "  ", "// line, \"quoted\" { [\n", "/* block } ] , \" // */",
        "/*\r\n multi\r\n*/", "\t// tab\r\n"};

    // Both ends are included, so an index into a pool needs its size minus 1 as the upper end.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int oneIn) { return pick(1, oneIn) == 1; }

    void trivia() {
        for (int count = pick(0, 2); count > 0; --count) {
            out_ += trivias[pick(0, static_cast<int>(trivias.size()) - 1)];
        }
    }
    void separator(int index) {
        if (index > 0) {
            out_ += ',';
        }
    }
    void string(const std::vector<std::string>& pool) {
        out_ += '"';
        out_ += pool[pick(0, static_cast<int>(pool.size()) - 1)];
        out_ += '"';
    }
    void anyValue(int depth) {
        // At depth 0 the draw stops at 3, which leaves scalars only and ends the recursion.
        // Starting from 2, a value nests at most two containers, as in [{"b": 7}].
        switch (depth > 0 ? pick(0, 5) : pick(0, 3)) {
        case 0: out_ += std::to_string(pick(-5, 500)); break;
        case 1: out_ += chance(2) ? "true" : "null"; break;
        case 2: string(stringValues); break;
        case 3: out_ += "-1.5e3"; break;
        case 4: composite(depth, '[', ']'); break;
        default: composite(depth, '{', '}'); break;
        }
    }
    void composite(int depth, char open, char close) {
        out_ += open;
        const int count = pick(0, 3);
        for (int index = 0; index < count; ++index) {
            separator(index);
            trivia();
            if (open == '{') {
                string(nestedKeys);
                trivia();
                out_ += ':';
                trivia();
            }
            // Passing a smaller depth is what bounds the nesting, as anyValue picks no container
            // once it reaches 0.
            anyValue(depth - 1);
            trivia();
        }
        // A trailing comma needs an element before it, so an empty container never gets one.
        if (count > 0 && chance(3)) {
            out_ += ',';
            trivia();
        }
        out_ += close;
    }

    std::mt19937 random_;
    std::string out_;
};

std::size_t commonPrefix(std::string_view a, std::string_view b) {
    // The first range is cut to the shorter length because this form of std::mismatch does not
    // check the end of the second one.
    return static_cast<std::size_t>(std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first -
                                    a.begin());
}

// Whether `result` is `text` with a comma (or none) inserted and, after it,
// one run of bytes: every byte of the text kept, in order.
bool isTextWithCommaAndBlockInserted(std::string_view text, std::string_view result) {
    auto endsWithRest = [](std::string_view rest, std::string_view of) { return of.ends_with(rest); };
    // The prefix may run into the inserted block when both continue alike, for example with the
    // same line break. That does no harm: the text's remainder gets shorter by the same bytes and
    // still has to end the result.
    const std::size_t kept = commonPrefix(text, result);
    // Holds when a trailing comma was reused, and also when the new comma touches the block, since
    // both then form one inserted run.
    if (endsWithRest(text.substr(kept), result.substr(kept))) {
        return true;
    }
    if (kept >= result.size() || result[kept] != ',') {
        return false;
    }
    const std::size_t keptAfterComma = kept + commonPrefix(text.substr(kept), result.substr(kept + 1));
    return endsWithRest(text.substr(keptAfterComma), result.substr(keptAfterComma + 1));
}

TEST(JSONTopLevelSectionRewriterTest, GeneratedFilesKeepEveryByteOutsideTheMember) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ClientFileGenerator generator(seed);
        const auto file = generator.file();
        SCOPED_TRACE(file.text);
        // Draws from the same random sequence as file(), so swapping the two calls would change
        // what each seed produces.
        const json servers = generator.servers();

        std::string result;
        // A failed ASSERT ends the whole test, so later seeds do not run; the EXPECT checks below
        // let them continue.
        ASSERT_NO_THROW(result = JSONTopLevelSectionRewriter::replacingObject(ClientFileGenerator::target,
                                                                               servers, file.text));

        if (file.value) {
            // The first name is the count of bytes before the value, the second the offset where
            // the text after it begins.
            const auto [keptBefore, keptAfter] = *file.value;
            // Guards the unsigned subtraction below against wrapping, and keeps the two kept parts
            // from overlapping in the result. For a file of 40 bytes with its value at 16 to 20,
            // the result needs at least 16 + 20 = 36.
            ASSERT_GE(result.size(), keptBefore + (file.text.size() - keptAfter));
            EXPECT_EQ(result.substr(0, keptBefore), file.text.substr(0, keptBefore));
            EXPECT_EQ(result.substr(result.size() - (file.text.size() - keptAfter)), file.text.substr(keptAfter));
        } else {
            EXPECT_TRUE(isTextWithCommaAndBlockInserted(file.text, result)) << result;
        }
        // The layout written is the one a rewrite renders: the same servers
        // again change nothing.
        EXPECT_EQ(JSONTopLevelSectionRewriter::replacingObject(ClientFileGenerator::target, servers, result), result);

        json before = parsedClientFile(file.text);
        json after = parsedClientFile(result);
        EXPECT_EQ(after.at(ClientFileGenerator::target), servers);
        // Erasing a key that is absent does nothing, so files without the target take the same
        // path.
        before.erase(ClientFileGenerator::target);
        after.erase(ClientFileGenerator::target);
        EXPECT_EQ(after, before);
    }
}

} // namespace
} // namespace velmo
