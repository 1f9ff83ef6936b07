// Shapes of hand-edited client files the normaliser meets before the
// rewriter and the importers parse them: files of nothing but comments,
// duplicate members, tab indentation with CRLF line ends and trailing
// commas hidden behind comments. Every byte keeps its offset.

#include "workspace/JSONConfiguration.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace velmo {
namespace {

std::string spaces(std::size_t count) { return std::string(count, ' '); }

struct ShapeCase {
    const char* description;
    std::string input;
    std::string withCommasRemoved;
    std::string withCommasKept;
};

std::vector<ShapeCase> shapeCases() {
    return {
        {"only a line comment", "// nothing yet", spaces(14), spaces(14)},
        {"only comments over CRLF lines keep their line ends", "// one\r\n/* two\r\nthree */\r\n",
         spaces(6) + "\r\n" + spaces(6) + "\r\n" + spaces(8) + "\r\n",
         spaces(6) + "\r\n" + spaces(6) + "\r\n" + spaces(8) + "\r\n"},
        {"duplicate members are left as written", "{\"a\": 1, /* again */ \"a\": 2,}",
         "{\"a\": 1, " + spaces(11) + " \"a\": 2 }", "{\"a\": 1, " + spaces(11) + " \"a\": 2,}"},
        {"tabs and CRLF around a trailing comma and a comment",
         "{\r\n\t\"mcpServers\": {\r\n\t\t\"a\": {},\t// last\r\n\t},\r\n}\r\n",
         "{\r\n\t\"mcpServers\": {\r\n\t\t\"a\": {} \t" + spaces(7) + "\r\n\t} \r\n}\r\n",
         "{\r\n\t\"mcpServers\": {\r\n\t\t\"a\": {},\t" + spaces(7) + "\r\n\t},\r\n}\r\n"},
        {"a root that is an array with a trailing comma", "[\"a\", /* b */]", "[\"a\"  " + spaces(7) + "]",
         "[\"a\", " + spaces(7) + "]"},
        {"a root that is a string holding comment marks", "\"// not /* a comment */\"",
         "\"// not /* a comment */\"", "\"// not /* a comment */\""},
    };
}

TEST(JSONConfigurationClientFileShapesTest, BlanksOnlyCommentsAndTrailingCommas) {
    for (const auto& row : shapeCases()) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(JSONConfiguration::normalizedBytes(row.input, true), row.withCommasRemoved);
        EXPECT_EQ(JSONConfiguration::normalizedBytes(row.input, false), row.withCommasKept);
    }
}

TEST(JSONConfigurationClientFileShapesTest, NormalisedFilesParseStrictlyAsWritten) {
    const auto parsed = [](const std::string& text) {
        return nlohmann::json::parse(JSONConfiguration::normalizedBytes(text, true));
    };
    // nlohmann keeps the last of duplicate members, as the clients do.
    EXPECT_EQ(parsed("{\"a\": 1, /* again */ \"a\": 2,}"), (nlohmann::json{{"a", 2}}));
    EXPECT_EQ(parsed("{\r\n\t\"mcpServers\": {\r\n\t\t\"a\": {},\t// last\r\n\t},\r\n}\r\n"),
              (nlohmann::json{{"mcpServers", {{"a", nlohmann::json::object()}}}}));
    EXPECT_THROW(parsed("// nothing yet"), nlohmann::json::parse_error) << "only comments is no document";
}

} // namespace
} // namespace velmo
