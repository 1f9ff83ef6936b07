/*
 * Pins which command-line arguments are reported as credentials and how each match is described.
 * One table runs argument lists through a single detector and compares the complete list of
 * matches, so an extra match fails as much as a lost one. A last check covers the normalizing of
 * flag names.
 */
#include "workspace/ArgumentTokenDetector.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {
using Match = ArgumentTokenDetector::Match;

TEST(ArgumentTokenDetector, FindsCredentialsInArguments) {
    const std::string key = "Qm9vbGVhbkZhbHNlVHJ1ZQ1234567890ab";
    // A match holds the index of the argument with the value, the flag if one led to it, whether
    // both share one argument, and the value. For "--token", "-x", "xoxb-12345678" the flag's
    // value is not accepted, and index 2 is then matched by its prefix, without a flag.
    struct Case { const char* description; std::vector<std::string> arguments; std::vector<Match> matches; };
    const Case cases[] = {
        {"flag then value", {"--api-key", key}, {{1, "--api-key", false, key}}},
        {"inline pair", {"--api-key=" + key}, {{0, "--api-key", true, key}}},
        {"path-like label", {"--token-file", key}, {}},
        {"value with a slash", {"--token", "abc/defghijk"}, {}},
        {"seven characters", {"--token", "abcdefg"}, {}},
        {"placeholder", {"--token", "${GITHUB_TOKEN}"}, {}},
        {"flag as the last argument", {"--secret"}, {}},
        {"GitHub classic token", {"serve", "ghp_abcdefgh"}, {{1, std::nullopt, false, "ghp_abcdefgh"}}},
        {"prefix too short in all", {"ghp_abc"}, {}},
        {"AWS prefix is case-sensitive", {"akia1234567890"}, {}},
        {"AWS key id", {"AKIA1234567890"}, {{0, std::nullopt, false, "AKIA1234567890"}}},
        {"launcher entry", {"--launch-mcp", "--token", key}, {}},
        {"insensitive flag leaves its value to the prefix test", {"--user", "sk-abcdefghijk"},
         {{1, std::nullopt, false, "sk-abcdefghijk"}}},
        {"inline pair never tested by prefix", {"--mode=sk-abcdefghijk"}, {}},
        {"unmatched flag value examined on its own", {"--token", "-x", "xoxb-12345678"},
         {{2, std::nullopt, false, "xoxb-12345678"}}},
        {"empty list", {}, {}},
    };
    ArgumentTokenDetector detector;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(detector.matches(c.arguments), c.matches);
    }
    // The leading dashes go, letters become lower case and the inner dash turns into an
    // underscore.
    EXPECT_EQ(ArgumentTokenDetector::normalizedFlagLabel("--API-Key"), "api_key");
}

} // namespace
} // namespace velmo
