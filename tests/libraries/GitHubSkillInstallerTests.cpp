#include "libraries/GitHubSkillInstaller.h"

#include "libraries/GitHubSkillInstallerError.h"
#include "libraries/SkillSyncError.h"
#include "libraries/SkillSyncService.h"
#include "platform/HTTPClient.h"

#include "FakeGitHubServer.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velmo {
namespace {
namespace fs = std::filesystem;
using testing::FakeGitHubServer;
using testing::readFile;
using testing::TemporaryDirectory;
using Kind = GitHubSkillInstallerError::Kind;

GitHubSkillTreeEntry blob(const std::string& path, std::optional<std::int64_t> size = std::nullopt) {
    return {path, "blob", size};
}

std::vector<GitHubSkillTreeEntry> blobs(const std::vector<std::string>& paths) {
    std::vector<GitHubSkillTreeEntry> entries;
    for (const auto& path : paths) entries.push_back(blob(path));
    return entries;
}

template <typename Call>
std::optional<GitHubSkillInstallerError> installerError(Call call) {
    try {
        call();
    } catch (const GitHubSkillInstallerError& error) {
        return error;
    }
    return std::nullopt;
}

TEST(GitHubSkillInstallerSelection, ChoosesTheSkillFolderTheLinkNames) {
    struct Case {
        const char* description;
        std::vector<std::string> paths;
        std::optional<std::string> requested;
        std::string repository;
        std::string expected;  // the root, or the error text
    };
    const std::string multiple = "This repository contains multiple skills. Paste a direct folder link: ";
    const std::string none = "No SKILL.md was found at that GitHub location.";
    const Case cases[] = {
        {"a single skill at any depth", {"README.md", "deep/down/pdf/SKILL.md"}, std::nullopt, "tools",
         "deep/down/pdf"},
        {"the top SKILL.md wins", {"skills/a/SKILL.md", "SKILL.md", "skills/b/SKILL.md"}, std::nullopt, "tools", ""},
        {"the repository name picks", {"skills/docx/SKILL.md", "skills/pdf/SKILL.md"}, std::nullopt, "PDF-Skills",
         "skills/pdf"},
        {"the repository name matches twice", {"a/pdf/SKILL.md", "b/pdf-skill/SKILL.md"}, std::nullopt, "pdf-skills",
         multiple + "a/pdf, b/pdf-skill."},
        {"five candidates name three", {"a/SKILL.md", "b/SKILL.md", "c/SKILL.md", "d/SKILL.md", "e/SKILL.md"},
         std::nullopt, "tools", multiple + "a, b, c."},
        {"no skill document", {"README.md"}, std::nullopt, "tools", none},
        {"a folder link below which one skill lies", {"skills/pdf/SKILL.md", "other/SKILL.md"}, "skills", "tools",
         "skills/pdf"},
        {"a folder link with two below", {"skills/pdf/SKILL.md", "skills/docx/SKILL.md"}, "/skills/", "tools",
         multiple + "skills/pdf, skills/docx."},
        {"a folder link with none below", {"skills/pdf/SKILL.md"}, "docs", "tools", none},
        {"the exact folder", {"skills/pdf/SKILL.md", "skills/pdf/inner/SKILL.md"}, "skills/pdf", "tools",
         "skills/pdf"},
        {"a root link takes the top document", {"SKILL.md", "a/SKILL.md"}, "", "tools", ""},
        {"a root link takes the single skill", {"a/SKILL.md"}, "", "tools", "a"},
        {"a root link ignores the repository name", {"x/pdf/SKILL.md", "y/docx/SKILL.md"}, "", "pdf",
         multiple + "x/pdf, y/docx."},
        {"a prefix is not a folder", {"skills-old/SKILL.md"}, "skills", "tools", none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        std::string chosen;
        try {
            chosen = GitHubSkillInstaller::selectSkillRoot(blobs(c.paths), c.requested, c.repository);
        } catch (const GitHubSkillInstallerError& error) {
            chosen = error.what();
        }
        EXPECT_EQ(chosen, c.expected);
    }
    const std::vector<GitHubSkillTreeEntry> folderOnly{{"pdf/SKILL.md", "tree", std::nullopt}};
    EXPECT_EQ(installerError([&] { GitHubSkillInstaller::selectSkillRoot(folderOnly, std::nullopt, "pdf"); })->kind(),
              Kind::noSkillFound);
}

TEST(GitHubSkillInstallerSelection, NormalisesRepositoryNames) {
    for (const auto& [given, expected] : std::vector<std::pair<std::string, std::string>>{
             {"PDF-Skills", "pdf"}, {"pdf-skill", "pdf"}, {"/pdf/", "pdf"}, {"pdf-skill-skills", "pdf-skill"},
             {"skills", "skills"}}) {
        SCOPED_TRACE(given);
        EXPECT_EQ(GitHubSkillInstaller::normalizedRepositorySkillName(given), expected);
    }
}

TEST(GitHubSkillInstallerFiles, ChoosesSortsAndLimitsTheFolderFiles) {
    const std::vector<GitHubSkillTreeEntry> tree{blob("skills/pdf/z.md", 1), blob("other/SKILL.md"),
                                                 {"skills/pdf/sub", "tree", std::nullopt},
                                                 blob("skills/pdf/SKILL.md", 2), blob("skills/pdf/sub/SKILL.md")};
    EXPECT_EQ(GitHubSkillInstaller::skillFiles(tree, "skills/pdf"),
              (std::vector<GitHubSkillTreeEntry>{blob("skills/pdf/SKILL.md", 2), blob("skills/pdf/sub/SKILL.md"),
                                                 blob("skills/pdf/z.md", 1)}));
    EXPECT_EQ(GitHubSkillInstaller::skillFiles(blobs({"b/c", "SKILL.md", "a"}), ""), blobs({"SKILL.md", "a", "b/c"}))
        << "the repository root takes every blob";

    struct Case { const char* description; std::vector<GitHubSkillTreeEntry> entries; std::optional<Kind> error; };
    std::vector<GitHubSkillTreeEntry> threeHundred{blob("SKILL.md")};
    for (int i = 1; i < 300; ++i) threeHundred.push_back(blob("f" + std::to_string(i)));
    auto threeHundredOne = threeHundred;
    threeHundredOne.push_back(blob("f300"));
    const std::int64_t limit = GitHubSkillInstaller::maximumTotalBytes;
    const Case cases[] = {
        {"300 files", threeHundred, std::nullopt},
        {"301 files", threeHundredOne, Kind::skillTooLarge},
        {"listed sizes at the limit", {blob("SKILL.md", limit - 10), blob("a", 10)}, std::nullopt},
        {"listed sizes one byte over", {blob("SKILL.md", limit - 10), blob("a", 11)}, Kind::skillTooLarge},
        {"a negative size makes no room", {blob("SKILL.md", limit), blob("a", -5), blob("b", 5)}, Kind::skillTooLarge},
        {"no SKILL.md of its own", {blob("a/SKILL.md")}, Kind::noSkillFound},
        {"a .. piece", {blob("SKILL.md"), blob("skills/pdf/../x")}, Kind::unsafeRepositoryPath},
        {"a . piece", {blob("SKILL.md"), blob("./x")}, Kind::unsafeRepositoryPath},
        {"an empty piece", {blob("SKILL.md"), blob("a//x")}, Kind::unsafeRepositoryPath},
        {"a leading slash", {blob("SKILL.md"), blob("/etc/passwd")}, Kind::unsafeRepositoryPath},
        {"a trailing slash", {blob("SKILL.md"), blob("a/")}, Kind::unsafeRepositoryPath},
        {"a NUL", {blob("SKILL.md"), blob(std::string("a\0b", 3))}, Kind::unsafeRepositoryPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        const auto error = installerError([&] { GitHubSkillInstaller::skillFiles(c.entries, ""); });
        EXPECT_EQ(error ? std::optional(error->kind()) : std::nullopt, c.error);
    }
    const std::vector<GitHubSkillTreeEntry> unsafeRoot{blob("a/../b/SKILL.md"), blob("a/../b/run.sh")};
    EXPECT_EQ(installerError([&] { GitHubSkillInstaller::skillFiles(unsafeRoot, "a/../b"); })->kind(),
              Kind::unsafeRepositoryPath)
        << "the root goes into the download address too";
}

TEST(GitHubSkillInstallerURLs, EncodesEverySegmentAndRefusesDotSegments) {
    EXPECT_EQ(GitHubSkillInstaller::url("https://api.github.com", {"repos", "acme", "tools"}),
              "https://api.github.com/repos/acme/tools");
    EXPECT_EQ(GitHubSkillInstaller::url("https://h", {"a b", "50%", "release/1.0", "q?#", "ü", "~-._!$&'()*+,;=:@"}),
              "https://h/a%20b/50%25/release%2F1.0/q%3F%23/%C3%BC/~-._!$&'()*+,;=:@");
    for (const std::string& segment : std::vector<std::string>{"", ".", "..", std::string("a\0b", 3)}) {
        SCOPED_TRACE(segment);
        EXPECT_EQ(installerError([&] { GitHubSkillInstaller::url("https://h", {"repos", segment}); })->kind(),
                  Kind::unsafeRepositoryPath);
    }
}

TEST(GitHubSkillInstallerErrors, CarryTheirSentences) {
    EXPECT_STREQ(GitHubSkillInstallerError::repositoryUnavailable("No response was received.").what(),
                 "GitHub could not open this repository. No response was received.");
    EXPECT_STREQ(GitHubSkillInstallerError::downloadFailed("skills/pdf/a.md").what(),
                 "Could not download skills/pdf/a.md from GitHub.");
    EXPECT_STREQ(GitHubSkillInstallerError::incompleteRepositoryTree().what(),
                 "This repository is too large for GitHub to return a complete file list. Paste a direct skill-folder link.");
    EXPECT_STREQ(GitHubSkillInstallerError::skillTooLarge().what(),
                 "This skill exceeds the safety limit of 300 files or 25 MB.");
    EXPECT_STREQ(GitHubSkillInstallerError::unsafeRepositoryPath().what(),
                 "GitHub returned an unsafe file path, so installation was stopped.");
    EXPECT_STREQ(GitHubSkillInstallerError::multipleSkillsFound({"a", "b"}).what(),
                 "This repository contains multiple skills. Paste a direct folder link: a, b.");
}

class GitHubSkillInstallerTest : public ::testing::Test {
protected:
    fs::path root() const { return home_.path() / ".corvane"; }
    fs::path temporary() const { return scratch_.path(); }

    GitHubSkillInstaller installer() const {
        return GitHubSkillInstaller(CanonicalWorkspaceService(root(), home_.path()), HTTPClient::shared(),
                                    GitHubEndpoints{github_.apiBase(), github_.rawBase()}, temporary());
    }

    std::optional<GitHubSkillInstallerError> installFails(const std::string& link) const {
        return installerError([&] { installer().install(link); });
    }

    bool temporaryIsEmpty() const { return fs::is_empty(temporary()); }
    bool libraryIsEmpty() const { return !fs::exists(root() / "skills") || fs::is_empty(root() / "skills"); }

    FakeGitHubServer github_;

private:
    TemporaryDirectory home_;
    TemporaryDirectory scratch_;
};

TEST_F(GitHubSkillInstallerTest, InstallsTheSkillTheRepositoryNameSelects) {
    github_.files = {{"README.md", "# tools"},
                     {"skills/pdf/SKILL.md", "---\nname: pdf\ndescription: Reads PDFs.\n---\n# PDF\n"},
                     {"skills/pdf/scripts/extract.py", "print('x')\n"},
                     {"skills/docx/SKILL.md", "---\nname: docx\n---\n"}};
    github_.defaultBranch = "trunk";

    const ManagedSkill skill = installer().install("https://github.com/acme/pdf-skills");
    EXPECT_EQ(skill.name, "pdf");
    EXPECT_EQ(skill.summary, "Reads PDFs.");
    EXPECT_EQ(readFile(root() / "skills/pdf/scripts/extract.py"), "print('x')\n");
    EXPECT_FALSE(fs::exists(root() / "skills/docx"));
    struct stat status {};
    ASSERT_EQ(::stat((root() / "skills/pdf/scripts/extract.py").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0111, 0u) << "nothing downloaded is made executable";

    EXPECT_EQ(github_.targets("/api/"), (std::vector<std::string>{"/api/repos/acme/pdf-skills",
                                                                   "/api/repos/acme/pdf-skills/git/trees/trunk?recursive=1"}));
    auto raw = github_.targets("/raw/");
    std::sort(raw.begin(), raw.end());
    EXPECT_EQ(raw, (std::vector<std::string>{"/raw/acme/pdf-skills/trunk/skills/pdf/SKILL.md",
                                              "/raw/acme/pdf-skills/trunk/skills/pdf/scripts/extract.py"}));
    const auto api = github_.requests().front();
    EXPECT_EQ(api.header("Accept"), "application/vnd.github+json");
    EXPECT_EQ(api.header("User-Agent"), "Velmo");
    EXPECT_EQ(api.header("X-GitHub-Api-Version"), "2022-11-28");
    EXPECT_EQ(api.header("Authorization"), std::nullopt);

    const auto records = SkillSyncService(root(), fs::path("/nonexistent")).loadInstallationIndex().records;
    EXPECT_EQ(records.at("pdf").sourceURL, "https://github.com/acme/pdf-skills");
    EXPECT_TRUE(temporaryIsEmpty());
}

TEST_F(GitHubSkillInstallerTest, ALinkWithAReferenceAsksForNoDefaultBranch) {
    github_.files = {{"SKILL.md", "---\ndescription: Top.\n---\n"}, {"nested/other/SKILL.md", "---\nname: x\n---\n"}};
    const ManagedSkill skill = installer().install("https://github.com/acme/my%20tools/tree/v1.0");
    // No name in the front matter: the skill is named after the download folder.
    EXPECT_TRUE(skill.name.starts_with("velmo-skill-")) << skill.name;
    EXPECT_TRUE(fs::exists(root() / "skills" / skill.name / "nested/other/SKILL.md"));
    EXPECT_EQ(github_.targets("/api/"),
              (std::vector<std::string>{"/api/repos/acme/my%20tools/git/trees/v1.0?recursive=1"}));
    EXPECT_TRUE(temporaryIsEmpty());
}

TEST_F(GitHubSkillInstallerTest, StopsBeforeAnyDownloadOnUnsafePathsAndLimits) {
    struct Case {
        const char* description;
        std::map<std::string, std::string> files;
        nlohmann::json extra;
        Kind error;
    };
    std::map<std::string, std::string> manyFiles{{"skills/pdf/SKILL.md", "x"}};
    for (int i = 0; i < 300; ++i) manyFiles["skills/pdf/f" + std::to_string(i)] = "x";
    const Case cases[] = {
        {"a .. piece", {{"skills/pdf/SKILL.md", "x"}},
         nlohmann::json::array({{{"path", "skills/pdf/../x"}, {"type", "blob"}, {"size", 1}}}),
         Kind::unsafeRepositoryPath},
        {"301 files", manyFiles, nlohmann::json::array(), Kind::skillTooLarge},
        {"over 25 MB listed", {{"skills/pdf/SKILL.md", "x"}},
         nlohmann::json::array({{{"path", "skills/pdf/big.bin"}, {"type", "blob"}, {"size", 26'214'400}}}),
         Kind::skillTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        github_.files = c.files;
        github_.extraTreeEntries = c.extra;
        const auto error = installFails("https://github.com/acme/tools/tree/main/skills/pdf");
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.error) << error->what();
        EXPECT_TRUE(github_.targets("/raw/").empty());
        EXPECT_TRUE(temporaryIsEmpty());
        EXPECT_TRUE(libraryIsEmpty());
    }
}

TEST_F(GitHubSkillInstallerTest, DownloadLimitsAndFailuresLeaveNothingBehind) {
    struct Case {
        const char* description;
        std::map<std::string, std::string> files;
        std::map<std::string, FakeGitHubServer::Reply> overrides;
        std::string expected;
    };
    const std::string eightMiB(8'388'608, 'a');
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const Case cases[] = {
        {"one file over 8 MiB (listed smaller)",
         {{"SKILL.md", "x"}},
         {{"/raw/acme/tools/main/SKILL.md", {200, eightMiB + "a"}}},
         "This skill exceeds the safety limit of 300 files or 25 MB."},
        {"all downloads over 25 MiB (listed smaller)",
         {{"SKILL.md", "x"}, {"a", "x"}, {"b", "x"}, {"c", "x"}, {"d", "x"}},
         {{"/raw/acme/tools/main/a", {200, eightMiB}},
          {"/raw/acme/tools/main/b", {200, eightMiB}},
          {"/raw/acme/tools/main/c", {200, eightMiB}},
          {"/raw/acme/tools/main/d", {200, eightMiB}}},
         "This skill exceeds the safety limit of 300 files or 25 MB."},
        {"a raw file answered 404",
         {{"SKILL.md", "x"}, {"docs/a.md", "x"}},
         {{"/raw/acme/tools/main/docs/a.md", {404, "missing"}}},
         "Could not download docs/a.md from GitHub."},
        {"a 403 from the API",
         {{"SKILL.md", "x"}},
         {{"/api/repos/acme/tools/git/trees/main?recursive=1", {403, "{}"}}},
         "GitHub could not open this repository. GitHub's anonymous API limit may have been reached."},
        {"another status from the API",
         {{"SKILL.md", "x"}},
         {{"/api/repos/acme/tools/git/trees/main?recursive=1", {404, "{}"}}},
         "GitHub could not open this repository. GitHub returned status 404 for tools."},
        {"an unreadable tree",
         {{"SKILL.md", "x"}},
         {{"/api/repos/acme/tools/git/trees/main?recursive=1", {200, R"({"tree": [{"path": "SKILL.md"}], "truncated": false})"}}},
         "GitHub could not open this repository. The file list was unreadable."},
        {"an unreadable repository",
         {{"SKILL.md", "x"}},
         {{"/api/repos/acme/tools", {200, R"({"default_branch": 7})"}}},
         "GitHub could not open this repository. The default branch was not returned."},
        {"a repository nested too deep",
         {{"SKILL.md", "x"}},
         {{"/api/repos/acme/tools", {200, R"({"default_branch": "main", "x": )" + deep + "}"}}},
         "GitHub could not open this repository. The default branch was not returned."},
        {"a tree nested too deep",
         {{"SKILL.md", "x"}},
         {{"/api/repos/acme/tools/git/trees/main?recursive=1",
           {200, R"({"tree": [{"path": "SKILL.md", "type": "blob", "x": )" + deep + "}]}"}}},
         "GitHub could not open this repository. The file list was unreadable."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        github_.files = c.files;
        github_.overrides = c.overrides;
        std::string failure;
        try {
            installer().install("https://github.com/acme/tools");
            ADD_FAILURE() << "installed";
        } catch (const std::exception& error) {
            failure = error.what();
        }
        EXPECT_EQ(failure, c.expected);
        EXPECT_TRUE(temporaryIsEmpty());
        EXPECT_TRUE(libraryIsEmpty());
    }
}

TEST_F(GitHubSkillInstallerTest, AcceptsAFileOfExactlyEightMiB) {
    github_.files = {{"SKILL.md", "---\nname: big\n---\n"}, {"data.bin", std::string(8'388'608, 'b')}};
    EXPECT_EQ(installer().install("https://github.com/acme/tools").name, "big");
    EXPECT_EQ(fs::file_size(root() / "skills/big/data.bin"), 8'388'608u);
}

TEST_F(GitHubSkillInstallerTest, ATruncatedTreeStopsEveryKindOfLink) {
    github_.files = {{"skills/pdf/SKILL.md", "x"}};
    github_.truncated = true;
    for (const char* link : {"https://github.com/acme/tools", "https://github.com/acme/tools/tree/main/skills/pdf"}) {
        SCOPED_TRACE(link);
        EXPECT_EQ(installFails(link)->kind(), Kind::incompleteRepositoryTree);
    }
    EXPECT_TRUE(github_.targets("/raw/").empty());
}

TEST_F(GitHubSkillInstallerTest, RunsEightDownloadsAtOnce) {
    github_.files = {{"SKILL.md", "---\nname: many\n---\n"}};
    for (int i = 0; i < 20; ++i) github_.files["file" + std::to_string(i)] = std::to_string(i);
    github_.holdRawUntilInFlight = GitHubSkillInstaller::maximumConcurrentDownloads;
    EXPECT_EQ(installer().install("https://github.com/acme/tools").name, "many");
    EXPECT_EQ(github_.mostRawInFlight(), 8u);
    EXPECT_EQ(github_.targets("/raw/").size(), 21u);
    EXPECT_EQ(readFile(root() / "skills/many/file13"), "13");
}

TEST_F(GitHubSkillInstallerTest, AnExistingSkillIsRefusedByTheLibrary) {
    github_.files = {{"SKILL.md", "---\nname: pdf\n---\n"}};
    installer().install("https://github.com/acme/tools");
    try {
        installer().install("https://github.com/acme/tools");
        FAIL() << "installed twice";
    } catch (const SkillSyncError& error) {
        EXPECT_EQ(error.kind(), SkillSyncError::Kind::alreadyInstalled);
    }
    EXPECT_TRUE(temporaryIsEmpty());
}

TEST_F(GitHubSkillInstallerTest, ACancelledInstallStopsWithTheTransportsError) {
    github_.files = {{"SKILL.md", "x"}};
    try {
        installer().install("https://github.com/acme/tools", [] { return true; });
        FAIL() << "installed";
    } catch (const HTTPError& error) {
        EXPECT_EQ(error.kind(), HTTPError::Kind::cancelled);
    }
    EXPECT_TRUE(libraryIsEmpty());
}

} // namespace
} // namespace velmo
