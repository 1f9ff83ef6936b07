// Every row of the vendor prefix table is recognised at the start of a bare
// argument, case-sensitively and only when the whole argument looks like a
// literal secret; flags are judged by their normalised label.

#include "workspace/ArgumentTokenDetector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo {
namespace {

using Match = ArgumentTokenDetector::Match;

// Works on its own copy and changes ASCII letters only; digits, hyphens and underscores stay.
// "sk-" becomes "SK-" and "AKIA" becomes "akia", so the result differs from the prefix in nothing
// but case.
std::string flippedCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Each row builds one accepted token, then probes that break a single condition: letter case,
// length, a slash, or standing alone as an argument. The flipped probe gets eight more characters,
// so its length can't be what rejects it.
TEST(CredentialPrefixTable, EveryVendorPrefixIsRecognisedCaseSensitively) {
    struct Row {
        std::string kind;
        std::string prefix;
    };
    const std::vector<Row> rows = {
        {"AI model providers' secret keys", "sk-"},
        {"Supabase personal access tokens", "sbp_"},
        {"GitHub classic personal access tokens", "ghp_"},
        {"GitHub OAuth access tokens", "gho_"},
        {"GitHub user-to-server tokens", "ghu_"},
        {"GitHub server-to-server tokens", "ghs_"},
        {"GitHub fine-grained personal access tokens", "github_pat_"},
        {"GitLab personal access tokens", "glpat-"},
        {"Slack bot tokens", "xoxb-"},
        {"Slack user tokens", "xoxp-"},
        {"Slack session tokens", "xoxs-"},
        {"Notion integration tokens", "ntn_"},
        {"Figma personal access tokens", "figd_"},
        {"AWS access key identifiers", "AKIA"},
    };
    const ArgumentTokenDetector detector;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // Long enough in all: eight characters, the prefix counted.
        const std::string token = row.prefix + std::string(row.prefix.size() < 8 ? 8 - row.prefix.size() : 1, 'Q');
        // The expected match holds the argument's index, no flag, false for not inline, and the
        // whole token with its prefix. "sk-" is padded with five Qs to reach eight; "github_pat_"
        // already has eleven characters and gets one.
        EXPECT_EQ(detector.matches({"serve", token}), (std::vector<Match>{{1, std::nullopt, false, token}}));
        // The same letters in the other case are no prefix.
        EXPECT_EQ(detector.matches({"serve", flippedCase(row.prefix) + "QQQQQQQQ"}), std::vector<Match>{});
        // The guard keeps the unsigned subtraction below from wrapping: for the eleven characters
        // of "github_pat_", 7 - 11 would ask for an enormous string. For "sk-" it gives four Qs,
        // seven characters in all.
        if (row.prefix.size() < 8) {
            const std::string shortToken = row.prefix + std::string(7 - row.prefix.size(), 'Q');
            EXPECT_EQ(detector.matches({shortToken}), std::vector<Match>{}) << "seven characters are too few";
        }
        EXPECT_EQ(detector.matches({row.prefix + "QQQQ/QQQQ"}), std::vector<Match>{}) << "a slash is a path";
        EXPECT_EQ(detector.matches({"--mode=" + token}), std::vector<Match>{}) << "an inline pair never is";
    }
    // All three are long enough and differ from a listed prefix by one character: an underscore
    // for the hyphen, a missing letter, a digit for the last "A".
    EXPECT_EQ(detector.matches({"sk_QQQQQQQQ", "gh_QQQQQQQQ", "AKI1QQQQQQQQ"}), std::vector<Match>{})
        << "near misses are no prefix";
}

TEST(CredentialPrefixTable, FlagsAreJudgedByTheirNormalisedLabel) {
    // Twelve characters that start with no listed prefix, so wherever this value is matched, the
    // flag's label must be the cause.
    const std::string value = "Zx9Qw8Er7Ty6";
    struct Row {
        std::string description;
        std::vector<std::string> arguments;
        std::vector<Match> matches;
    };
    // The index points at the argument holding the secret: 1 for a value after its flag, 0 for an
    // inline pair in first place. The flag is reported as typed, although it is judged in
    // normalised form.
    const std::vector<Row> rows = {
        {"capitals and hyphens in the flag", {"--GITHUB-TOKEN", value}, {{1, "--GITHUB-TOKEN", false, value}}},
        {"a single hyphen", {"-password", value}, {{1, "-password", false, value}}},
        {"inline, flag as written", {"--Client-Secret=" + value}, {{0, "--Client-Secret", true, value}}},
        {"inline with an empty value", {"--token="}, {}},
        {"inline with a path-like label", {"--token-path=" + value}, {}},
        {"a directory label", {"--secret-dir", value}, {}},
        {"a word that names no credential", {"--auth", value}, {}},
        {"a hyphenated api key is normalised into a credential name", {"--api-key", value}, {{1, "--api-key", false, value}}},
        {"a flag followed by a flag", {"--token", "--verbose"}, {}},
        {"an unmatched value meets the prefix test", {"--auth", "ghp_QQQQQQQQ"}, {{1, std::nullopt, false, "ghp_QQQQQQQQ"}}},
        {"two credentials in one list", {"--token", value, "run", "xoxb-QQQQQQQQ", "--key=x", "--secret=" + value},
         {{1, "--token", false, value}, {3, std::nullopt, false, "xoxb-QQQQQQQQ"}, {5, "--secret", true, value}}},
        {"the value is kept untrimmed", {"--token", " " + value + " "}, {{1, "--token", false, " " + value + " "}}},
        {"the launcher's own entry, whatever follows", {"--launch-mcp", "ghp_QQQQQQQQ", "--token", value}, {}},
    };
    const ArgumentTokenDetector detector;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        // Whole lists are compared, so an extra match or a different order fails too. In the row
        // with several credentials, the matches come at 1, 3 and 5, in argument order.
        EXPECT_EQ(detector.matches(row.arguments), row.matches);
    }
}

TEST(CredentialPrefixTable, SecretLookingValues) {
    struct Row {
        std::string value;
        bool secretish;
    };
    // Surrounding spaces count towards the eight characters, so "  abcde " passes with five
    // letters, yet a value of spaces alone fails. A slash, a leading hyphen or a ${...} reference
    // rejects a value that is long enough.
    const std::vector<Row> rows = {
        {"abcdefgh", true},     {"abcdefg", false},     {"  abcde ", true},   {"        ", false},
        {"${TOKEN}xyz", false}, {"abc/defghij", false}, {"-abcdefgh", false},
        // Characters are counted, not bytes: four two-byte letters and four more.
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9" "abcd", true}, {"\xC3\xA9\xC3\xA9\xC3\xA9" "abcd", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(ArgumentTokenDetector::isSecretishValue(row.value), row.secretish);
    }
}

} // namespace
} // namespace velmo
