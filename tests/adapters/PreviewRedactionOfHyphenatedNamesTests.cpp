// Client files name keys with hyphens as often as with underscores
// ("api-key", "X-API-Key"). A preview must hide such a key wherever it
// stands: a TOML key, a key inside an inline table, a URL query item, a
// command-line flag, a JSON member.

#include "adapters/ConfigurationPreviewRedactor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo {
namespace {

struct RedactionCase {
    const char* description;
    std::string text;
    std::string expected;
};

TEST(PreviewRedactionOfHyphenatedNamesTest, HyphenatedCredentialNamesAreHidden) {
    const std::vector<RedactionCase> cases = {
        {"a bare TOML key", "[mcp_servers.x.env]\napi-key = \"k-123456\"\n",
         "[mcp_servers.x.env]\napi-key = \"<redacted>\"\n"},
        {"upper case in an inline table", "[mcp_servers.x]\nhttp_headers = { \"X-API-Key\" = \"k-123456\" }\n",
         "[mcp_servers.x]\nhttp_headers = { \"X-API-Key\" = \"<redacted>\" }\n"},
        {"a query item of a TOML url", "url = \"https://mcp.example.com/mcp?api-key=k-123456\"\n",
         "url = \"<redacted>\"\n"},
        {"a query item of a JSON url", R"({"url": "https://mcp.example.com/mcp?X-API-Key=k-123456"})",
         R"({"url": "<redacted>"})"},
        {"a flag and its value", R"({"args": ["--API-KEY", "k-123456"]})", R"({"args": ["--API-KEY", "<redacted>"]})"},
        {"a JSON member", R"({"env": {"OPENAI-API-KEY": "k-123456"}})", R"({"env": {"OPENAI-API-KEY": "<redacted>"}})"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(ConfigurationPreviewRedactor::redact(row.text), row.expected);
    }
}

TEST(PreviewRedactionOfHyphenatedNamesTest, NamesThatOnlyLookAlikeAreShown) {
    const std::vector<RedactionCase> cases = {
        {"a hyphenated name that is no credential", R"({"env": {"API-BASE": "https://api.example.com"}})",
         R"({"env": {"API-BASE": "https://api.example.com"}})"},
        {"a reference under a hyphenated name", "api-key = \"${API_KEY}\"\n", "api-key = \"${API_KEY}\"\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(ConfigurationPreviewRedactor::redact(row.text), row.expected);
    }
}

} // namespace
} // namespace velmo
