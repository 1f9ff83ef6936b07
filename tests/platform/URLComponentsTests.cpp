/*
 * Checks that URLComponents splits a URL into parts that can be edited and joined again,
 * recognises loopback hosts, and decodes percent escapes without failing on malformed ones.
 */
#include "platform/URLComponents.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(URLComponents, SplitsAndRejoinsURLs) {
    auto url = URLComponents::parse("https://user:pw@Example.com:8443/mcp/v1?api_key=x&q#top");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "https");
    EXPECT_EQ(url->user, "user");
    EXPECT_EQ(url->password, "pw");
    EXPECT_EQ(url->port, "8443");
    EXPECT_EQ(url->path, "/mcp/v1");
    ASSERT_EQ(url->queryItems().size(), 2u);
    EXPECT_EQ(url->queryItems()[0].second, "x");
    // A name without an equals sign has no value at all, which is kept apart from an empty one, so
    // q is written back without a sign.
    EXPECT_FALSE(url->queryItems()[1].second);
    url->user.reset();
    url->password.reset();
    // Dropping the user and password takes the at sign with them, while the host keeps its capital
    // letter.
    EXPECT_EQ(url->text(), "https://Example.com:8443/mcp/v1?api_key=x&q#top");
}

TEST(URLComponents, KnowsWhatHasNoHostAndWhatIsLoopback) {
    for (const char* text : {"http:///only/a/path", "not a url", ""}) {
        SCOPED_TRACE(text);
        auto url = URLComponents::parse(text);
        // Either outcome is accepted: no result, or a result with an empty host.
        EXPECT_TRUE(!url || url->host.empty());
    }
    struct Case { const char* text; bool loopback; };
    for (const Case& c : {Case{"http://localhost:3000", true}, Case{"http://127.0.0.1/x", true},
                          Case{"http://127.10.0.2", true}, Case{"http://[::1]:80", true},
                          Case{"http://127.0.0.1.example.com", false}, Case{"https://example.com", false}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(URLComponents::parse(c.text)->isLoopbackHost(), c.loopback);
    }
}

TEST(URLComponents, DecodesPercentEscapesAndLeavesTheRest) {
    struct Case { std::string text; std::string decoded; };
    // A malformed escape is copied as it stands and decoding goes on after it, so %zz%41 gives
    // %zzA. A plus sign is not turned into a space.
    const Case cases[] = {
        {"api%5Fkey", "api_key"},
        {"%e2%82%ac+x", "\xE2\x82\xAC+x"},
        {"100%", "100%"},
        {"%4", "%4"},
        {"%zz%41", "%zzA"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(URLComponents::percentDecoded(c.text), c.decoded);
    }
    // An empty piece of a longer text decodes to nothing, not to what follows it.
    const std::string query = "token=&page=2";
    EXPECT_EQ(URLComponents::percentDecoded(std::string_view(query).substr(6, 0)), "");
}

} // namespace
} // namespace velmo
