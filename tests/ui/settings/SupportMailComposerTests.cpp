// The support mail draft: the exact subject and body, and the mailto
// address's encoding of what the user typed.
#include "ui/settings/SupportMailComposer.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Composer = SupportMailComposer;

// Both bodies must end with this reminder, whether or not system details are included; its leading
// line breaks set it apart from what comes before.
constexpr std::string_view closing = "\n\nPlease remove API keys, passwords, and other sensitive values before sending.";

TEST(SupportMailComposerTest, TheBodyHasItsLinesInOrder) {
    // Blanks and line breaks around the summary and details are trimmed. The category has two
    // wordings: “Problem” in the subject and “Report a Problem” in the body.
    const SupportRequestDraft withSystem{SupportRequestCategory::problem, "  Sync fails  ", "\nSteps here\n", true};
    EXPECT_EQ(Composer::subject(withSystem), "[Velmo] Problem: Sync fails");
    EXPECT_EQ(Composer::body(withSystem, "Version 1.0 (7)", "Debian GNU/Linux 12 (bookworm)", "x86_64"),
              "Request type: Report a Problem\n\nSummary\nSync fails\n\nDetails\nSteps here"
              "\n\n---\nDiagnostics included by the user\nVelmo: Version 1.0 (7)"
              "\nSystem: Debian GNU/Linux 12 (bookworm)\nArchitecture: x86_64" +
                  std::string(closing));

    // Details made of blanks count as empty and are replaced by a prompt. With the last field
    // false the whole diagnostics block is left out, so “v”, “os” and “arch” appear nowhere in the
    // body.
    const SupportRequestDraft without{SupportRequestCategory::feedback, "Nice", " \n ", false};
    EXPECT_EQ(Composer::subject(without), "[Velmo] Feedback: Nice");
    EXPECT_EQ(Composer::body(without, "v", "os", "arch"),
              "Request type: Send Feedback\n\nSummary\nNice\n\nDetails\n"
              "Add any context, expected behavior, or reproduction steps here." +
                  std::string(closing));
}

TEST(SupportMailComposerTest, TheAddressEncodesWhatWouldBreakTheQuery) {
    // A raw ampersand would end the subject early and a raw # would start a fragment, cutting off
    // the rest. The é becomes its two UTF-8 bytes, %C3%A9, while the colon may stay as it is.
    const SupportRequestDraft draft{SupportRequestCategory::feature, "a&b=c #\u00E9", "one\ntwo + three", false};
    const std::string url = Composer::mailtoURL(draft, "v", "os", "arch");
    EXPECT_TRUE(url.starts_with("mailto:support@velmo.app?subject=%5BVelmo%5D%20Feature%20request:%20a%26b%3Dc%20%23%C3%A9&body="))
        << url;
    EXPECT_NE(url.find("one%0Atwo%20%2B%20three"), std::string::npos) << url;
    // Blanks must become %20 and a typed plus %2B, because a bare plus can be read either as
    // itself or as a blank.
    EXPECT_EQ(url.find('+'), std::string::npos);
    EXPECT_EQ(url.find(' '), std::string::npos);
    EXPECT_EQ(url.find('\n'), std::string::npos);
}

TEST(SupportMailComposerTest, OnlyASummaryWithMoreThanBlanksCanBeSent) {
    EXPECT_FALSE(Composer::canCompose(" \n\t "));
    EXPECT_TRUE(Composer::canCompose(" x "));
}

TEST(SupportMailComposerTest, TheSystemLineNamesTheRealArchitecture) {
    // The value depends on the machine running the test, so no exact name can be expected here.
    const std::string architecture = Composer::runningArchitecture();
    EXPECT_FALSE(architecture.empty());
    EXPECT_NE(architecture, "Apple Silicon");
}

} // namespace
} // namespace velmo
