#include "libraries/GitHubSkillReference.h"

#include "libraries/GitHubSkillInstallerError.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using Kind = GitHubSkillInstallerError::Kind;

TEST(GitHubSkillReference, ParsesTheThreeKindsOfLink) {
    struct Case {
        const char* description;
        std::string text;
        std::string owner;
        std::string repository;
        std::optional<std::string> reference;
        std::optional<std::string> requestedPath;
        std::string kind;
    };
    const Case cases[] = {
        {"repository link with white space", "  https://github.com/acme/tools\n", "acme", "tools", std::nullopt,
         std::nullopt, "repository"},
        {"www and a query", "https://www.github.com/acme/tools?tab=readme#top", "acme", "tools", std::nullopt,
         std::nullopt, "repository"},
        {".git at the end", "https://github.com/acme/tools.git", "acme", "tools", std::nullopt, std::nullopt,
         "repository"},
        {".git anywhere", "https://github.com/acme/tools.gitkit", "acme", "toolskit", std::nullopt, std::nullopt,
         "repository"},
        {"capitals in scheme and host", "HTTPS://GitHub.COM/Acme/tools", "Acme", "tools", std::nullopt, std::nullopt,
         "repository"},
        {"tree at the root", "https://github.com/acme/tools/tree/main", "acme", "tools", "main", "", "skill folder"},
        {"tree folder with slash", "https://github.com/acme/tools/tree/main/skills/pdf/", "acme", "tools", "main",
         "skills/pdf", "skill folder"},
        {"blob of SKILL.md", "https://github.com/acme/tools/blob/main/skills/pdf/SKILL.md", "acme", "tools", "main",
         "skills/pdf", "SKILL.md"},
        {"blob of the root SKILL.md", "https://github.com/acme/tools/blob/main/SKILL.md", "acme", "tools", "main", "",
         "SKILL.md"},
        {"a branch with a slash", "https://github.com/acme/tools/tree/feature/new/skills/pdf", "acme", "tools",
         "feature", "new/skills/pdf", "skill folder"},
        {"blob of another file", "https://github.com/acme/tools/blob/main/docs/README.md", "acme", "tools", "main",
         "docs/README.md", "skill folder"},
        {"doubled slashes", "https://github.com//acme//tools//tree//main//a", "acme", "tools", "main", "a",
         "skill folder"},
        {"percent-encoded path", "https://github.com/acme/tools/tree/main/my%20skill", "acme", "tools", "main",
         "my skill", "skill folder"},
        {"raw SKILL.md", "https://raw.githubusercontent.com/acme/tools/main/skills/pdf/SKILL.md", "acme", "tools",
         "main", "skills/pdf", "SKILL.md"},
        {"raw root SKILL.md", "https://raw.githubusercontent.com/acme/tools.git/main/SKILL.md", "acme", "tools.git",
         "main", "", "SKILL.md"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        const auto parsed = GitHubSkillReference::parse(c.text);
        EXPECT_EQ(parsed.owner, c.owner);
        EXPECT_EQ(parsed.repository, c.repository);
        EXPECT_EQ(parsed.reference, c.reference);
        EXPECT_EQ(parsed.requestedPath, c.requestedPath);
        EXPECT_EQ(parsed.linkKind(), c.kind);
        EXPECT_EQ(parsed.readyMessage(), "Valid GitHub " + c.kind + " link. Ready to install.");
    }
    EXPECT_EQ(GitHubSkillReference::parse(" https://github.com/acme/tools \n").sourceURL, "https://github.com/acme/tools");
}

// A token or a user name and password in the link is never kept: the link
// is stored without them, and the field says so.
TEST(GitHubSkillReference, KeepsTheLinkWithoutItsUserAndPassword) {
    struct Case { const char* description; std::string text; std::string kept; };
    const Case cases[] = {
        {"a token as the user", "https://ghp_9f8e7d6c5b4a@github.com/acme/tools", "https://github.com/acme/tools"},
        {"a user and a password", "https://octo:s3cr3t-pass@github.com/acme/tools/tree/main/skills/pdf",
         "https://github.com/acme/tools/tree/main/skills/pdf"},
        {"a raw SKILL.md link", "https://x-access-token:ghs_0a1b2c@raw.githubusercontent.com/acme/tools/main/SKILL.md",
         "https://raw.githubusercontent.com/acme/tools/main/SKILL.md"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        const auto parsed = GitHubSkillReference::parse(c.text);
        EXPECT_EQ(parsed.sourceURL, c.kept);
        EXPECT_EQ(parsed.owner, "acme");
        EXPECT_TRUE(parsed.readyMessage().ends_with(" The user name and password in it are left out."))
            << parsed.readyMessage();
    }
    EXPECT_FALSE(GitHubSkillReference::parse("https://github.com/acme/tools").droppedCredentials);
}

TEST(GitHubSkillReference, RefusesOtherLinksWithTheirSentence) {
    struct Case { const char* description; std::string text; Kind kind; };
    const Case cases[] = {
        {"plain HTTP", "http://github.com/acme/tools", Kind::invalidURL},
        {"no scheme", "github.com/acme/tools", Kind::invalidURL},
        {"not a URL", "tools", Kind::invalidURL},
        {"empty", "   ", Kind::invalidURL},
        {"another host", "https://gitlab.com/acme/tools", Kind::unsupportedHost},
        {"raw host with www", "https://www.raw.githubusercontent.com/acme/tools/main/SKILL.md", Kind::unsupportedHost},
        {"owner only", "https://github.com/acme", Kind::unsupportedGitHubURL},
        {"only .git as repository", "https://github.com/acme/.git", Kind::unsupportedGitHubURL},
        {"three segments", "https://github.com/acme/tools/issues", Kind::unsupportedGitHubURL},
        {"pull request", "https://github.com/acme/tools/pulls/12", Kind::unsupportedGitHubURL},
        {"tree in capitals", "https://github.com/acme/tools/Tree/main", Kind::unsupportedGitHubURL},
        {"raw other file", "https://raw.githubusercontent.com/acme/tools/main/README.md", Kind::unsupportedGitHubURL},
        {"raw too short", "https://raw.githubusercontent.com/acme/SKILL.md", Kind::unsupportedGitHubURL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        try {
            GitHubSkillReference::parse(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const GitHubSkillInstallerError& error) {
            EXPECT_EQ(error.kind(), c.kind);
        }
    }
    EXPECT_STREQ(GitHubSkillInstallerError::invalidURL().what(),
                 "Paste a complete HTTPS GitHub repository or skill-folder URL.");
    EXPECT_STREQ(GitHubSkillInstallerError::unsupportedHost().what(),
                 "Only github.com and raw.githubusercontent.com links are supported.");
    EXPECT_STREQ(GitHubSkillInstallerError::unsupportedGitHubURL().what(),
                 "Use a GitHub repository, skill folder, or SKILL.md link.");
}

} // namespace
} // namespace velmo
