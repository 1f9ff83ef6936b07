/*
 * Pins how the text of a link field becomes a verdict, and how that verdict and the store's
 * install status together choose the message line, the indicator and whether installing is
 * allowed. The first test fixes the verdict for each form of link; the later ones build their
 * verdicts from the same function, so a break there shows up in them too. The expected sentences
 * are kept once, in the constants and the helper below.
 */
#include "ui/skills/SkillLinkContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using namespace SkillLinkContent;
using Kind = LinkVerdict::Kind;

const std::string invalidURL = "Paste a complete HTTPS GitHub repository or skill-folder URL.";
const std::string unsupportedHost = "Only github.com and raw.githubusercontent.com links are supported.";
// Expected when scheme and host are right but the path names nothing installable: an owner without
// a repository, tree without a branch, an issue, or a raw file other than SKILL.md.
const std::string unsupportedLink = "Use a GitHub repository, skill folder, or SKILL.md link.";

// The kind is repository, skill folder or SKILL.md, put into the sentence as given, so the message
// also shows how the link was classified.
std::string ready(const std::string& kind) { return "Valid GitHub " + kind + " link. Ready to install."; }

// Blank text is its own kind with no message, not a fault. Whitespace around a link is ignored,
// and a blob link counts as SKILL.md only when its last part is exactly that name;
// blob/main/pdf/tools reads as a skill folder.
TEST(SkillLinkVerdict, EveryKindOfLinkGetsItsKindAndEveryFaultItsSentence) {
    const struct {
        const char* text;
        Kind kind;
        std::string message;
    } rows[] = {
        {"", Kind::empty, ""},
        {"  \n\t ", Kind::empty, ""},
        {"https://github.com/acme/skills", Kind::valid, ready("repository")},
        {"  https://github.com/acme/skills \n", Kind::valid, ready("repository")},
        {"HTTPS://WWW.GitHub.com/acme/skills", Kind::valid, ready("repository")},
        {"https://github.com/acme/skills/tree/main", Kind::valid, ready("skill folder")},
        {"https://github.com/acme/skills/tree/main/pdf", Kind::valid, ready("skill folder")},
        {"https://github.com/acme/skills/blob/main/pdf/tools", Kind::valid, ready("skill folder")},
        {"https://github.com/acme/skills/blob/main/pdf/SKILL.md", Kind::valid, ready("SKILL.md")},
        {"https://github.com/acme/skills/blob/main/SKILL.md", Kind::valid, ready("SKILL.md")},
        {"https://raw.githubusercontent.com/acme/skills/main/pdf/SKILL.md", Kind::valid, ready("SKILL.md")},
        // Another case of the file name is a folder path, not the file.
        {"https://github.com/acme/skills/blob/main/pdf/skill.md", Kind::valid, ready("skill folder")},
        {"http://github.com/acme/skills", Kind::invalid, invalidURL},
        {"github.com/acme/skills", Kind::invalid, invalidURL},
        {"not a link", Kind::invalid, invalidURL},
        {"https://gitlab.com/acme/skills", Kind::invalid, unsupportedHost},
        {"https://github.com.evil.example/acme/skills", Kind::invalid, unsupportedHost},
        {"https://github.com/acme", Kind::invalid, unsupportedLink},
        {"https://github.com/acme/skills/tree", Kind::invalid, unsupportedLink},
        {"https://github.com/acme/skills/issues/3", Kind::invalid, unsupportedLink},
        {"https://raw.githubusercontent.com/acme/skills/main/README.md", Kind::invalid, unsupportedLink},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // Compares kind and message together, so a link refused for the wrong reason fails as
        // well.
        EXPECT_EQ(verdict(row.text), (LinkVerdict{row.kind, row.message}));
    }
}

// The second argument says whether an install is running. It blocks even a valid link, while an
// invalid or blank one is refused with nothing running.
TEST(SkillLinkVerdict, OnlyAValidLinkInstallsAndOnlyWhileNothingRuns) {
    const LinkVerdict valid = verdict("https://github.com/acme/skills");
    EXPECT_TRUE(canInstall(valid, false));
    EXPECT_FALSE(canInstall(valid, true));
    EXPECT_FALSE(canInstall(verdict("http://github.com/acme/skills"), false));
    EXPECT_FALSE(canInstall(verdict("   "), false));
}

// The store's status speaks first on the message line; the mark at the end
// of the row follows the text in every status but a running install.
TEST(SkillLinkMessage, TheStatusSpeaksBeforeTheVerdict) {
    const LinkVerdict valid = verdict("https://github.com/acme/skills");
    const LinkVerdict invalid = verdict("http://github.com/acme/skills");
    const LinkVerdict empty = verdict("");
    // Success and failure carry their own text, which the expected lines below read back through
    // message(), so the line has to show it unchanged.
    const auto success = SkillURLInstallStatus::success("Installed pdf. Sync clients when ready.");
    const auto failure = SkillURLInstallStatus::failure("No SKILL.md was found.");
    // A running install shows this fixed sentence whatever the field holds by then.
    const std::string progress = "Inspecting the repository and downloading the skill folder...";
    // Each row pairs a status with a verdict, since the two can disagree: the field can be edited
    // after an install began or ended. A missing line means no message at all, expected only for
    // an idle store and an empty field.
    const struct {
        const char* name;
        SkillURLInstallStatus status;
        LinkVerdict verdict;
        std::optional<MessageLine> line;
        Indicator indicator;
    } rows[] = {
        {"idle, empty", SkillURLInstallStatus::idle(), empty, std::nullopt, Indicator::none},
        {"idle, valid", SkillURLInstallStatus::idle(), valid,
         MessageLine{ready("repository"), "checkmark.circle.fill", Tone::healthy}, Indicator::valid},
        {"idle, invalid", SkillURLInstallStatus::idle(), invalid,
         MessageLine{invalidURL, "exclamationmark.circle.fill", Tone::warning}, Indicator::invalid},
        {"installing, text since made invalid", SkillURLInstallStatus::installing(), invalid,
         MessageLine{progress, "arrow.down.circle", Tone::secondary}, Indicator::loader},
        {"installing, empty", SkillURLInstallStatus::installing(), empty,
         MessageLine{progress, "arrow.down.circle", Tone::secondary}, Indicator::loader},
        {"success, then an invalid edit", success, invalid,
         MessageLine{success.message(), "checkmark.circle.fill", Tone::healthy}, Indicator::invalid},
        {"success, empty", success, empty, MessageLine{success.message(), "checkmark.circle.fill", Tone::healthy},
         Indicator::none},
        {"failure, valid", failure, valid,
         MessageLine{failure.message(), "exclamationmark.triangle.fill", Tone::warning}, Indicator::valid},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A finished install keeps its message over an invalid edit, so "success, then an invalid
        // edit" expects the success text here.
        EXPECT_EQ(messageLine(row.status, row.verdict), row.line);
        // For that same row the indicator is invalid, because it follows the field's verdict. Only
        // a running install overrides it, giving the loader for invalid and empty text alike.
        EXPECT_EQ(indicator(row.status, row.verdict), row.indicator);
    }
}

} // namespace
} // namespace velmo
