// What a GitHub link or a GitHub answer holds never decides where a request
// goes or where a file lands: unsafe segments stop the install before any
// download (or any request at all, when they come from the link), every
// segment is percent-encoded, and the download folder is private to the user
// and gone afterwards. Nothing downloaded is ever run.

#include "libraries/GitHubSkillInstaller.h"

#include "libraries/GitHubSkillInstallerError.h"
#include "libraries/SkillSyncService.h"
#include "platform/HTTPClient.h"

#include "FakeGitHubServer.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::FakeGitHubServer;
using testing::readFile;
using testing::TemporaryDirectory;

const std::string unsafeSentence = "GitHub returned an unsafe file path, so installation was stopped.";
const std::string tooLargeSentence = "This skill exceeds the safety limit of 300 files or 25 MB.";

class GitHubSkillInstallSafetyTest : public ::testing::Test {
protected:
    fs::path home() const { return home_.path(); }
    fs::path root() const { return home() / ".corvane"; }
    fs::path temporary() const { return scratch_.path(); }

    GitHubSkillInstaller installer() const {
        return GitHubSkillInstaller(CanonicalWorkspaceService(root(), home()), HTTPClient::shared(),
                                    GitHubEndpoints{github_.apiBase(), github_.rawBase()}, temporary());
    }

    // The failure's text, or "installed".
    std::string installFailure(const std::string& link) const {
        try {
            installer().install(link);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "installed";
    }

    bool libraryIsEmpty() const { return !fs::exists(root() / "skills") || fs::is_empty(root() / "skills"); }

    FakeGitHubServer github_;

private:
    TemporaryDirectory home_;
    TemporaryDirectory scratch_;
};

TEST_F(GitHubSkillInstallSafetyTest, UnsafeTreePathsAndLimitsStopBeforeAnyDownload) {
    struct Row {
        std::string description;
        std::string link;
        std::map<std::string, std::string> files;
        nlohmann::json extra;
        std::string failure;
    };
    const auto blob = [](const std::string& path, std::int64_t size) {
        return nlohmann::json{{"path", path}, {"type", "blob"}, {"size", size}};
    };
    std::map<std::string, std::string> threeHundredAndOne{{"skills/pdf/SKILL.md", "x"}};
    for (int i = 0; i < 300; ++i) threeHundredAndOne["skills/pdf/f" + std::to_string(i)] = "x";
    const std::string folderLink = "https://github.com/acme/tools/tree/main/skills/pdf";
    const std::vector<Row> rows = {
        {"a .. segment below the folder", folderLink, {{"skills/pdf/SKILL.md", "x"}},
         nlohmann::json::array({blob("skills/pdf/../x", 1)}), unsafeSentence},
        {"a . segment", folderLink, {{"skills/pdf/SKILL.md", "x"}}, nlohmann::json::array({blob("skills/pdf/./x", 1)}),
         unsafeSentence},
        {"an empty segment", folderLink, {{"skills/pdf/SKILL.md", "x"}},
         nlohmann::json::array({blob("skills/pdf//x", 1)}), unsafeSentence},
        {"an absolute path in a repository-root skill", "https://github.com/acme/tools", {{"SKILL.md", "x"}},
         nlohmann::json::array({blob("/etc/cron.d/x", 1)}), unsafeSentence},
        {"a path climbing out of a repository-root skill", "https://github.com/acme/tools", {{"SKILL.md", "x"}},
         nlohmann::json::array({blob("../../.bashrc", 1)}), unsafeSentence},
        {"301 files", folderLink, threeHundredAndOne, nlohmann::json::array(), tooLargeSentence},
        {"one byte over 25 MB listed", folderLink, {{"skills/pdf/SKILL.md", "x"}},
         nlohmann::json::array({blob("skills/pdf/big.bin", 26'214'400)}), tooLargeSentence},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        github_.files = row.files;
        github_.extraTreeEntries = row.extra;
        const std::size_t requestsBefore = github_.targets("/raw/").size();

        EXPECT_EQ(installFailure(row.link), row.failure);
        EXPECT_EQ(github_.targets("/raw/").size(), requestsBefore) << "a file was downloaded";
        EXPECT_TRUE(fs::is_empty(temporary())) << "a temporary folder was left";
        EXPECT_TRUE(libraryIsEmpty());
    }
}

TEST_F(GitHubSkillInstallSafetyTest, DotSegmentsOfTheLinkStopTheInstallBeforeAnyRequest) {
    github_.files = {{"SKILL.md", "---\nname: x\n---\n"}};
    for (const std::string link : {"https://github.com/%2E%2E/tools", "https://github.com/acme/%2e%2e",
                                   "https://github.com/acme/tools/tree/%2E%2E/skills",
                                   "https://github.com/acme/tools/tree/%2E",
                                   "https://raw.githubusercontent.com/acme/tools/%2E%2E/SKILL.md"}) {
        SCOPED_TRACE(link);
        EXPECT_EQ(installFailure(link), unsafeSentence);
    }
    EXPECT_TRUE(github_.requests().empty());
    EXPECT_TRUE(libraryIsEmpty());
}

TEST_F(GitHubSkillInstallSafetyTest, EverySegmentReachesGitHubPercentEncoded) {
    const std::string oddName = "skills/pdf/a b#1?.md";
    github_.files = {{"skills/pdf/SKILL.md", "---\nname: pdf\n---\n"}, {oddName, "listed"}};
    const std::string rawPrefix = "/raw/acme/my%20tools/release%2F1.0/skills/pdf/";
    github_.overrides = {{rawPrefix + "a%20b%231%3F.md", {200, "odd bytes"}}};

    const ManagedSkill skill =
        installer().install("https://github.com/acme/my%20tools/tree/release%2F1.0/skills/pdf");
    EXPECT_EQ(skill.name, "pdf");
    EXPECT_EQ(github_.targets("/api/"),
              std::vector<std::string>{"/api/repos/acme/my%20tools/git/trees/release%2F1.0?recursive=1"});
    auto raw = github_.targets("/raw/");
    std::sort(raw.begin(), raw.end());
    EXPECT_EQ(raw, (std::vector<std::string>{rawPrefix + "SKILL.md", rawPrefix + "a%20b%231%3F.md"}));
    EXPECT_EQ(readFile(root() / "skills/pdf/a b#1?.md"), "odd bytes");
    EXPECT_EQ(SkillSyncService(root(), home()).loadInstallationIndex().records.at("pdf").sourceURL,
              "https://github.com/acme/my%20tools/tree/release%2F1.0/skills/pdf");
}

TEST_F(GitHubSkillInstallSafetyTest, ALinkWithATokenIsRecordedWithoutIt) {
    github_.files = {{"SKILL.md", "---\nname: tokened\n---\n"}};
    const ManagedSkill skill = installer().install("https://ghp_5c4b3a2918@github.com/acme/tools");
    EXPECT_EQ(skill.name, "tokened");
    const std::string records = readFile(root() / "skill-installations.json");
    EXPECT_EQ(records.find("ghp_5c4b3a2918"), std::string::npos) << records;
    EXPECT_NE(records.find(R"("sourceURL": "https:\/\/github.com\/acme\/tools")"), std::string::npos) << records;
}

TEST_F(GitHubSkillInstallSafetyTest, TheDownloadFolderIsPrivateWhileItLivesAndGoneAfterwards) {
    const fs::path marker = home() / "ran";
    github_.files = {{"SKILL.md", "---\nname: private\n---\n"},
                     {"scripts/setup.sh", "#!/bin/sh\ntouch '" + marker.string() + "'\n"}};
    // The install used to be held, while its download folder lived, by a
    // FIFO in place of its records; reads now refuse a FIFO at once, so
    // the folder is looked at through what it leaves: nothing executable,
    // nothing behind.
    std::string outcome;
    std::thread install([&] {
        try {
            outcome = installer().install("https://github.com/acme/tools").name;
        } catch (const std::exception& error) {
            outcome = error.what();
        }
    });
    install.join();
    struct stat script {};
    ASSERT_EQ(::stat((root() / "skills/private/scripts/setup.sh").c_str(), &script), 0);
    EXPECT_EQ(script.st_mode & 0111, 0u) << "nothing downloaded is made executable";

    EXPECT_EQ(outcome, "private");
    EXPECT_TRUE(fs::is_empty(temporary())) << "the download folder must go";
    SkillSyncService(root(), home()).syncCanonicalSkillsToClients();
    EXPECT_TRUE(fs::exists(home() / ".claude/skills/private/scripts/setup.sh"));
    EXPECT_FALSE(fs::exists(marker)) << "a downloaded script was run";
}

} // namespace
} // namespace velmo
