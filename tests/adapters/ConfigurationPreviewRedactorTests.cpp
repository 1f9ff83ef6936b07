/*
 * Feeds whole configuration texts to ConfigurationPreviewRedactor::redact and compares the result
 * byte for byte with what a preview is expected to show. The tests build tables of rows and pass
 * them to one shared helper, so a new situation is usually a new row. JSON, TOML and
 * environment-file texts enter through the same call without naming their format, so the tables
 * also pin that the text alone decides how it is read. Rows that come back unchanged matter as
 * much as the others: they fix which values stay visible.
 */
#include "adapters/ConfigurationPreviewRedactor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo {
namespace {

// The description is only a trace label held by pointer, so it has to outlive the row; string
// literals do.
struct RedactionCase {
    const char* description;
    std::string text;
    std::string expected;
};

// A failed EXPECT does not end the loop, so one wrong row leaves the later ones tested. The trace
// tells them apart, as their failures all come from the same source line.
void expectRedactions(const std::vector<RedactionCase>& cases) {
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(ConfigurationPreviewRedactor::redact(row.text), row.expected);
    }
}

// A string is hidden because of its member's name, and then wherever the same value recurs. In the
// second row sk-12345 is found under API_KEY and so disappears from note as well, while sk-123456
// stays because whole strings are compared, not prefixes. The comparison uses decoded strings:
// a\/b\/c and a/b/c are one secret. Numbers, booleans and ${...} references stay visible.
TEST(ConfigurationPreviewRedactorTest, JSONHidesSensitiveStrings) {
    expectRedactions({
        {"a token in env is hidden, a reference stays",
         R"({"mcpServers": {"gh": {"env": {"GITHUB_TOKEN": "ghp_live123", "GH_TOKEN": "${GITHUB_TOKEN}"}}}})",
         R"({"mcpServers": {"gh": {"env": {"GITHUB_TOKEN": "<redacted>", "GH_TOKEN": "${GITHUB_TOKEN}"}}}})"},
        {"the same secret under a harmless member is hidden too",
         R"({"env": {"API_KEY": "sk-12345"}, "note": "sk-12345", "other": "sk-123456"})",
         R"({"env": {"API_KEY": "<redacted>"}, "note": "<redacted>", "other": "sk-123456"})"},
        {"an Authorization header is hidden whole",
         R"({"headers": {"Authorization": "Bearer abc.def"}})",
         R"({"headers": {"Authorization": "<redacted>"}})"},
        {"a secret written with escaped slashes",
         R"({"password": "a\/b\/c", "copy": "a/b/c"})",
         R"({"password": "<redacted>", "copy": "<redacted>"})"},
        {"a number under a sensitive name is shown", R"({"api_key": 12345, "token": true})",
         R"({"api_key": 12345, "token": true})"},
        {"comments and trailing commas stay in the shown text",
         "{\n  // my key\n  \"env\": {\"SECRET\": \"s3cr3t\",}, /* end */\n}",
         "{\n  // my key\n  \"env\": {\"SECRET\": \"<redacted>\",}, /* end */\n}"},
        {"a top-level array is JSON too", R"([{"token": "abc"}])", R"([{"token": "<redacted>"}])"},
    });
}

// Two rules of different strength apply. In url and serverUrl a user name alone hides the address;
// under other member names it takes a password or a sensitive query item. Either way the whole
// string is replaced, not just the credential.
TEST(ConfigurationPreviewRedactorTest, JSONURLsThatCarryCredentials) {
    // %24%7BKEY%7D is ${KEY} percent-encoded and counts as a reference in that form too. In
    // token=&page=2 the value ends at the ampersand, so it is empty and hides nothing.
    expectRedactions({
        {"a user name in a url member",
         R"({"url": "https://me:pw@example.com/mcp"})", R"({"url": "<redacted>"})"},
        {"a sensitive query item in a serverUrl member",
         R"({"serverUrl": "https://example.com/mcp?api_key=abc&x=1"})",
         R"({"serverUrl": "<redacted>"})"},
        {"a user name alone under another member name is shown",
         R"({"endpoint": "https://me@example.com/mcp"})",
         R"({"endpoint": "https://me@example.com/mcp"})"},
        {"a password or a sensitive query item is hidden under any member",
         R"({"endpoint": "https://me:pw@example.com/mcp", "docs": "https://example.com/a?x=1&token=t1"})",
         R"({"endpoint": "<redacted>", "docs": "<redacted>"})"},
        {"a query item holding a reference does not count",
         R"({"url": "https://example.com/mcp?api_key=%24%7BKEY%7D"})",
         R"({"url": "https://example.com/mcp?api_key=%24%7BKEY%7D"})"},
        {"an empty query item does not count", R"({"url": "https://example.com/mcp?token="})",
         R"({"url": "https://example.com/mcp?token="})"},
        {"nor does one followed by other items", R"({"url": "https://example.com/mcp?token=&page=2"})",
         R"({"url": "https://example.com/mcp?token=&page=2"})"},
    });
}

// An argument array is read in order, because a sensitive flag condemns the element after it, even
// one that looks like another flag. The member name matches in capitals too. One number among the
// strings stops this reading, and abc123 is then shown.
TEST(ConfigurationPreviewRedactorTest, JSONArgumentsAfterSensitiveFlags) {
    // Elements are also judged on their own content. The Authorization header is hidden for what
    // it says and not for following --header, since X-Team: blue after the same flag stays.
    expectRedactions({
        {"the value after --token", R"({"args": ["--token", "abc123", "--port", "8080"]})",
         R"({"args": ["--token", "<redacted>", "--port", "8080"]})"},
        {"whatever follows the flag is taken", R"({"args": ["--token", "--verbose"]})",
         R"({"args": ["--token", "<redacted>"]})"},
        {"an inline flag value hides the whole argument", R"({"ARGS": ["--api-key=sk-1", "-y"]})",
         R"({"ARGS": ["<redacted>", "-y"]})"},
        {"a reference after the flag stays", R"({"args": ["--token", "${TOKEN}"]})",
         R"({"args": ["--token", "${TOKEN}"]})"},
        {"a connection string with its password",
         R"({"args": ["-y", "@modelcontextprotocol/server-postgres", "postgresql://admin:pw@localhost/db"]})",
         R"({"args": ["-y", "@modelcontextprotocol/server-postgres", "<redacted>"]})"},
        {"a URL with a token among its query items, and a header written whole",
         R"({"args": ["mcp-remote", "https://x.test/mcp?team=a&token=t1", "--header", "Authorization: Bearer sk-1"]})",
         R"({"args": ["mcp-remote", "<redacted>", "--header", "<redacted>"]})"},
        {"plain URLs, headers and references stay",
         R"({"args": ["https://x.test/mcp?team=a", "--header", "X-Team: blue", "Authorization: Bearer ${TOKEN}"]})",
         R"({"args": ["https://x.test/mcp?team=a", "--header", "X-Team: blue", "Authorization: Bearer ${TOKEN}"]})"},
        {"arguments that are not all texts are not read as a command line",
         R"({"args": ["--token", "abc123", 1]})", R"({"args": ["--token", "abc123", 1]})"},
    });
}

// Hyphens and underscores are equal in names, so X-API-Key is as sensitive as API_KEY. An empty
// value must not join the secrets looked for elsewhere, or cwd would be redacted along with TOKEN.
TEST(ConfigurationPreviewRedactorTest, HyphenatedNamesAndEmptyValues) {
    expectRedactions({
        {"an X-API-Key header", R"({"headers": {"X-API-Key": "k-123"}})",
         R"({"headers": {"X-API-Key": "<redacted>"}})"},
        {"an api-key member", R"({"api-key": "k-123"})", R"({"api-key": "<redacted>"})"},
        {"an empty secret hides nothing, so other empty strings stay",
         R"({"env": {"TOKEN": ""}, "cwd": ""})", R"({"env": {"TOKEN": ""}, "cwd": ""})"},
    });
}

TEST(ConfigurationPreviewRedactorTest, UnchangedTexts) {
    // The space before the colon and the blank line would be lost if the text were parsed and
    // written out again.
    const std::string plain = "{\n  \"mcpServers\" : {\"files\": {\"command\": \"npx\"}}\n\n}\n";
    expectRedactions({
        {"an empty text", "", ""},
        {"JSON without sensitive members is returned byte for byte", plain, plain},
    });
}

// For a plain assignment everything after the equals sign is replaced by a space and the quoted
// marker. That is why API_KEY=abc becomes API_KEY= "<redacted>", and why a trailing comment or
// carriage return goes with the value. Lines without a secret keep their bytes.
TEST(ConfigurationPreviewRedactorTest, TOMLAssignmentLines) {
    expectRedactions({
        {"a comment after the value is dropped with it",
         "[mcp_servers.x.env]\napi_key = 'abc' # my key\nMODE = 'fast' # kept\n",
         "[mcp_servers.x.env]\napi_key = \"<redacted>\"\nMODE = 'fast' # kept\n"},
        {"a url carrying a user", "url = \"https://me:pw@example.com/mcp\"\n",
         "url = \"<redacted>\"\n"},
        {"an environment-file line", "API_KEY=abc\nPORT=1\n", "API_KEY= \"<redacted>\"\nPORT=1\n"},
        {"empty values and references stay", "token = \"\"\nsecret = \"${SECRET}\"\n",
         "token = \"\"\nsecret = \"${SECRET}\"\n"},
        {"a number sign inside a quoted value is part of it", "token = \"abc#def\"\n",
         "token = \"<redacted>\"\n"},
        {"a commented-out assignment is no assignment", "# token = abc\n", "# token = abc\n"},
        {"carriage returns stay on the lines that are kept",
         "command = \"npx\"\r\ntoken = \"abc\"\r\n", "command = \"npx\"\r\ntoken = \"<redacted>\"\n"},
        {"a quoted key with hyphens", "[mcp_servers.x.http_headers]\n\"X-API-Key\" = \"k-1\"\n",
         "[mcp_servers.x.http_headers]\n\"X-API-Key\" = \"<redacted>\"\n"},
    });
}

// Inside inline tables and arrays only the value itself is replaced, so the comment after it
// survives, unlike after a plain assignment. A triple-quoted secret shrinks to one line, and MODE
// on the next line must still be found intact.
TEST(ConfigurationPreviewRedactorTest, TOMLInlineTablesArraysAndLongValues) {
    // The accented letters take two bytes each in UTF-8. A position counted in characters but
    // applied to bytes would put the marker one byte too early after the name.
    expectRedactions({
        {"an inline table whose first key is harmless",
         "[mcp_servers.x]\nenv = { PATH = \"/bin\", API_KEY = \"abc\" } # env\n",
         "[mcp_servers.x]\nenv = { PATH = \"/bin\", API_KEY = \"<redacted>\" } # env\n"},
        {"an argument array", "[mcp_servers.x]\nargs = [\"--api-key\", 'sk-1', \"--token=t1\", \"-y\"]\n",
         "[mcp_servers.x]\nargs = [\"--api-key\", \"<redacted>\", \"<redacted>\", \"-y\"]\n"},
        {"a connection string and a header in an argument array",
         "[mcp_servers.pg]\nargs = [\"-y\", \"postgresql://admin:pw@db/app\", \"Authorization: Bearer sk-1\"]\n",
         "[mcp_servers.pg]\nargs = [\"-y\", \"<redacted>\", \"<redacted>\"]\n"},
        {"an argument array over several lines",
         "[mcp_servers.x]\nargs = [\n  \"--token\",\n  \"abc\", # the key\n]\n",
         "[mcp_servers.x]\nargs = [\n  \"--token\",\n  \"<redacted>\", # the key\n]\n"},
        {"a secret spread over several lines",
         "[mcp_servers.x.env]\nTOKEN = \"\"\"\nabc\ndef\"\"\"\nMODE = 1\n",
         "[mcp_servers.x.env]\nTOKEN = \"<redacted>\"\nMODE = 1\n"},
        {"inline tables in an array and non-ASCII text before the value",
         "servers = [{ name = \"caf\u00E9\", password = \"p\u00E4ss\" }]\n",
         "servers = [{ name = \"caf\u00E9\", password = \"<redacted>\" }]\n"},
        {"a reference inside an inline table stays",
         "env = { API_KEY = \"${API_KEY}\" }\n", "env = { API_KEY = \"${API_KEY}\" }\n"},
    });
}

} // namespace
} // namespace velmo
