#include "platform/JSONText.h"
#include "platform/PlatformTerms.h"
#include "platform/Text.h"
#include "platform/UserFacingError.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace velmo {
namespace {

TEST(Text, OrdersNamesCaseInsensitivelyAndByLetterNotByte) {
    std::vector<std::string> names{"beta", "Alpha", "\xC3\xA9tude", "alpha2", "Zed"};
    std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return Text::localizedCaseInsensitiveCompare(a, b) < 0;
    });
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "alpha2", "beta", "\xC3\xA9tude", "Zed"}));
    EXPECT_EQ(Text::localizedCaseInsensitiveCompare("GitHub", "github"), 0);
}

TEST(Text, FoldsCaseAndDiacritics) {
    EXPECT_EQ(Text::foldCaseAndDiacritics("Cr\xC3\xA8me BR\xC3\x9B" "L\xC3\x89" "E"), "creme brulee");
    EXPECT_EQ(Text::trimmed(" \t\n value \xE2\x80\x83\n"), "value");
    EXPECT_TRUE(Text::containsCaseInsensitive("My GitHub Server", "github"));
}

TEST(JSONText, EscapesSlashesOnlyWhenAsked) {
    nlohmann::json value{{"url", "https://a/b"}, {"a", 1}};
    EXPECT_EQ(JSONText::compact(value), R"({"a":1,"url":"https://a/b"})");
    EXPECT_EQ(JSONText::compact(value, JSONText::Slashes::escaped), R"({"a":1,"url":"https:\/\/a\/b"})");
    EXPECT_EQ(JSONText::compact(nlohmann::json(std::string("bad \xFF"))), "\"bad \xEF\xBF\xBD\"");
    EXPECT_THROW(JSONText::parse("{", "settings.json"), UserFacingError);
}

TEST(PlatformTerms, SaysTheLinuxWords) {
    struct Case { const char* macOS; const char* linux; };
    const Case cases[] = {
        {"Saved in the macOS Keychain.", "Saved in the system keyring."},
        {"Allow Keychain access", "Allow keyring access"},
        {"Reveal in Finder", "Reveal in file manager"},
        {"Open System Settings", "Open system settings"},
        {"Installed on this Mac", "Installed on this computer"},
        {"Keychain secret X is missing.", "Keyring secret X is missing."},
        {"Saved. Keychain locked again.", "Saved. Keyring locked again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.macOS);
        EXPECT_EQ(PlatformTerms::localize(c.macOS), c.linux);
    }
    EXPECT_EQ(PlatformTerms::localize("Needs macOS 15"), "Needs " + PlatformTerms::operatingSystemName());
}

} // namespace
} // namespace velmo
