/*
 * Fixes the behaviour of the text helpers with small tables of input and expected output:
 * ordering, case folding, trimming, counting, cutting, JSON writing and the wording for Linux.
 * Non-ASCII text is written as UTF-8 bytes, so the results do not depend on the encoding of the
 * source. Some helpers follow ICU's default locale and others must ignore it; the locale table
 * switches that process-wide setting through DefaultLocale, which restores it after each row.
 * Invalid UTF-8 appears in several tables, because the helpers must accept it.
 */
#include "platform/JSONText.h"
#include "platform/PlatformTerms.h"
#include "platform/Text.h"
#include "platform/UserFacingError.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <vector>

namespace velmo {
namespace {

TEST(Text, OrdersNamesCaseInsensitivelyAndByLetterNotByte) {
    // The accented name starts with byte 0xC3, which is above every ASCII letter, so byte order
    // would put it last, and would put Zed before alpha2. The expected order has it between beta
    // and Zed.
    std::vector<std::string> names{"beta", "Alpha", "\xC3\xA9tude", "alpha2", "Zed"};
    std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return Text::localizedCaseInsensitiveCompare(a, b) < 0;
    });
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "alpha2", "beta", "\xC3\xA9tude", "Zed"}));
    EXPECT_EQ(Text::localizedCaseInsensitiveCompare("GitHub", "github"), 0);
}

TEST(Text, FoldsCaseAndDiacritics) {
    // The literal is split before the final E because a hex escape takes in all hex digits that
    // follow, and E is one.
    EXPECT_EQ(Text::foldCaseAndDiacritics("Cr\xC3\xA8me BR\xC3\x9B" "L\xC3\x89" "E"), "creme brulee");
    // The trailing bytes E2 80 83 are an em space, so trimming covers Unicode white space and line
    // breaks as well as ASCII.
    EXPECT_EQ(Text::trimmed(" \t\n value \xE2\x80\x83\n"), "value");
    EXPECT_TRUE(Text::containsCaseInsensitive("My GitHub Server", "github"));
}

TEST(Text, ComparesAndMapsCaseWithoutTheUsersLocale) {
    EXPECT_TRUE(Text::equalsIgnoringCase("GitHub_Token", "GITHUB_token"));
    EXPECT_FALSE(Text::equalsIgnoringCase("cafe", "caf\xC3\xA9")) << "accents still count";
    // One sharp s becomes two letters, so the text grows from 10 characters to 11. Code that maps
    // case one character at a time would fail here.
    EXPECT_EQ(Text::uppercased("stra\xC3\x9F" "e_key"), "STRASSE_KEY");
}

// ASCII text is cased, trimmed and classified without ICU: every ASCII
// character goes the same way as beside a character that takes ICU's path.
TEST(Text, TakesASCIITheWayICUDoes) {
    const std::string smallE = "\xC3\xA9", capitalE = "\xC3\x89"; // é, É
    // Covers all 128 ASCII characters, zero included, which the one-character string below holds
    // as an ordinary byte.
    for (char32_t c = 0; c < 0x80; ++c) {
        SCOPED_TRACE(static_cast<int>(c));
        const std::string one(1, static_cast<char>(c));
        // The accented letter forces the mixed text through ICU, while the single character can
        // take the short path. Equal results mean that the two paths agree.
        EXPECT_EQ(Text::lowercased(one + capitalE), Text::lowercased(one) + smallE);
        EXPECT_EQ(Text::uppercased(one + smallE), Text::uppercased(one) + capitalE);
        // For a space, both ends go and the accented letter is left; for a letter such as a, all
        // three characters stay.
        EXPECT_EQ(Text::trimmed(one + smallE + one), Text::trimmed(one).empty() ? smallE : one + smallE + one);
        EXPECT_EQ(Text::trimmed(one).empty(), u_isUWhiteSpace(static_cast<UChar32>(c)) != 0);
        EXPECT_EQ(Text::equalsIgnoringCase(one + smallE, Text::uppercased(one) + capitalE),
                  Text::equalsIgnoringCase(one, Text::uppercased(one)));
        const auto category = U_GET_GC_MASK(static_cast<UChar32>(c));
        // Tab is a control character in Unicode, not a space separator, so it has to be allowed by
        // name.
        EXPECT_EQ(Text::isSpaceSeparator(c), c == U'\t' || (category & U_GC_ZS_MASK) != 0);
        EXPECT_EQ(Text::isLetterOrNumber(c), (category & (U_GC_L_MASK | U_GC_N_MASK)) != 0);
        EXPECT_EQ(Text::isLetterMarkOrNumber(c), (category & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0);
        EXPECT_EQ(Text::isLowercaseLetterOrDecimalDigit(c), (category & (U_GC_LL_MASK | U_GC_ND_MASK)) != 0);
    }
    struct Case { std::string haystack, needle; bool contained; };
    // An empty needle counts as not contained, unlike with std::string::find. The pairs with and
    // without the accented letter put the same question to both paths.
    const Case cases[] = {
        {"My GitHub Server", "github", true}, {"My GitHub Server" + smallE, "github", true},
        {"abc", "", false},                   {"abc" + smallE, "", false},
        {"abc", "abcd", false},               {"ab" + smallE, "AB" + capitalE, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.haystack + " / " + row.needle);
        EXPECT_EQ(Text::containsCaseInsensitive(row.haystack, row.needle), row.contained);
    }
}

// Sets ICU's default locale for one test and puts the previous one back.
class DefaultLocale {
public:
    // The name is copied into a string before the default changes, so the destructor does not
    // depend on a pointer into ICU's own storage.
    explicit DefaultLocale(const char* name) : previous_(uloc_getDefault()) {
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault(name, &status);
    }
    ~DefaultLocale() {
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault(previous_.c_str(), &status);
    }

private:
    std::string previous_;
};

// Only exactly 1 takes the singular: -1 and 11 are plural. The forms may be whole phrases, so a
// verb can change along with its noun.
TEST(Text, CountsTakeTheSingularForExactlyOne) {
    const struct {
        std::int64_t count;
        const char* expected;
    } cases[] = {{0, "0 servers"}, {1, "1 server"}, {2, "2 servers"}, {-1, "-1 servers"}, {11, "11 servers"}};
    for (const auto& c : cases) EXPECT_EQ(Text::counted(c.count, "server", "servers"), c.expected) << c.count;
    EXPECT_EQ(Text::counted(1, "existing skill was kept", "existing skills were kept"), "1 existing skill was kept");
}

TEST(Text, FoldsCaseForSearchesInTheUsersLocale) {
    const std::string composedE = "\xC3\xA9";       // é
    const std::string decomposedE = "e\xCC\x81";    // e and a combining acute accent
    const std::string capitalComposedE = "\xC3\x89"; // É
    const std::string dottedCapitalI = "\xC4\xB0";   // İ
    const std::string dotlessI = "\xC4\xB1";         // ı
    struct Case { const char* locale; std::string text; std::string folded; };
    const Case cases[] = {
        {"en_US", "GitHub Server", "github server"},
        {"en_US", "CAF" + capitalComposedE, "caf" + composedE},
        {"en_US", "caf" + decomposedE, "caf" + composedE},
        {"en_US", "STRASSE", "strasse"},
        {"en_US", "Stra\xC3\x9F" "e", "strasse"},
        {"en_US", "cafe", "cafe"},
        {"en_US", "ISTANBUL", "istanbul"},
        {"tr_TR", "ISTANBUL", dotlessI + "stanbul"},
        {"tr_TR", dottedCapitalI + "stanbul", "istanbul"},
        {"az_AZ", dottedCapitalI + "I", "i" + dotlessI},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.text);
        // Lives for one row, so a Turkish row cannot affect the row after it.
        DefaultLocale locale(row.locale);
        EXPECT_EQ(Text::localizedCaseFolded(row.text), row.folded);
    }
}

TEST(Text, CountsAndCutsUserPerceivedCharacters) {
    const std::string accented = "e\xCC\x81";           // e and a combining acute accent
    const std::string flag = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"; // two regional indicators
    // Three characters as a reader sees them, though the text has 5 code points and 12 bytes. A
    // cut by code points could split the flag or drop the accent.
    EXPECT_EQ(Text::characterCount(accented + flag + "x"), 3u);
    struct Case { std::string text; std::size_t limit; std::string prefix; bool isTruncated; };
    // isTruncated tells whether something was left out, not whether the limit was reached: limit 3
    // on three characters gives false, and so does limit 0 on empty text.
    const Case cases[] = {
        {accented + flag + "x", 2, accented + flag, true},
        {accented + flag + "x", 3, accented + flag + "x", false},
        {"abc", 0, "", true},
        {"", 0, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.limit));
        const auto prefix = Text::graphemePrefix(c.text, c.limit);
        EXPECT_EQ(prefix.text, c.prefix);
        EXPECT_EQ(prefix.isTruncated, c.isTruncated);
    }
}

TEST(Text, GivesCodePointsWithInvalidBytesReplaced) {
    // The stray byte FF becomes U+FFFD and the valid letter after it is still decoded, so one bad
    // byte does not spoil the rest.
    EXPECT_EQ(Text::codePoints("a\xFF\xC3\xA9"), (std::u32string{U'a', 0xFFFD, 0xE9}));
    EXPECT_EQ(Text::utf8(std::u32string{U'a', 0x1F600}), "a\xF0\x9F\x98\x80");
}

TEST(Text, TrimsSpaceSeparatorsButNotLineBreaks) {
    struct Case { std::string text; std::string trimmed; };
    // The no-break space, the ideographic space and the en quad are trimmed like a tab or blank.
    // Trimming stops at a line break or an invalid byte, so " value\r" loses its first blank
    // alone.
    const Case cases[] = {
        {"\t key \xC2\xA0", "key"},
        {"\xE3\x80\x80value\xE2\x80\x80", "value"},
        {" value\r", "value\r"},
        {"\nvalue ", "\nvalue"},
        {" \xFF ", "\xFF"},
        {" \t ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text::trimmingSpaceSeparators(c.text), c.trimmed);
    }
}

TEST(JSONText, EscapesSlashesOnlyWhenAsked) {
    nlohmann::json value{{"url", "https://a/b"}, {"a", 1}};
    // The object keeps its keys sorted, so a comes before url although it was added second.
    EXPECT_EQ(JSONText::compact(value), R"({"a":1,"url":"https://a/b"})");
    EXPECT_EQ(JSONText::compact(value, JSONText::Slashes::escaped), R"({"a":1,"url":"https:\/\/a\/b"})");
    // The library's default is to throw on invalid UTF-8 when writing; here the bad byte must come
    // out as the replacement character.
    EXPECT_EQ(JSONText::compact(nlohmann::json(std::string("bad \xFF"))), "\"bad \xEF\xBF\xBD\"");
    EXPECT_THROW(JSONText::parse("{", "settings.json"), UserFacingError);
}

TEST(PlatformTerms, SaysTheLinuxWords) {
    struct Case { const char* macOS; const char* linux; };
    // The new word takes its capital from its place in the sentence: Keyring at the start of the
    // text or after a full stop, keyring elsewhere. Key symbols become names joined by plus signs
    // in the order they were written.
    const Case cases[] = {
        {"Saved in the macOS Keychain.", "Saved in the system keyring."},
        {"Allow Keychain access", "Allow keyring access"},
        {"Reveal in Finder", "Reveal in file manager"},
        {"Open System Settings", "Open system settings"},
        {"Installed on this Mac", "Installed on this computer"},
        {"Keychain secret X is missing.", "Keyring secret X is missing."},
        {"Saved. Keychain locked again.", "Saved. Keyring locked again."},
        {"Accessing Keychain", "Accessing keyring"},
        {"Keep in Keychain", "Keep in keyring"},
        {"Keychain only", "Keyring only"},
        {"Press \u2318K to search", "Press Ctrl+K to search"},
        {"\u2325Space", "Alt+Space"},
        {"Option-Space", "Alt+Space"},
        {"\u21E7\u2318P", "Shift+Ctrl+P"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.macOS);
        EXPECT_EQ(PlatformTerms::localize(c.macOS), c.linux);
    }
    // The version number is replaced together with the system's name. The expected text asks for
    // the name at run time, as it depends on the machine.
    EXPECT_EQ(PlatformTerms::localize("Needs macOS 15"), "Needs " + PlatformTerms::operatingSystemName());
}

} // namespace
} // namespace velmo
