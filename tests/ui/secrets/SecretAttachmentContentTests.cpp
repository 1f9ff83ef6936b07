/*
 * Checks the rules and wording for attaching a key to a project or an MCP server. Raw form text is
 * trimmed, upper-cased and validated into a preview request, or into nothing when the form is
 * invalid. The fixture passes such a request to the real project environment service on a
 * temporary home and turns the answer into the three preview lines, so those tests cover the whole
 * path from typed text to displayed text. The remaining tests cover the resolver's key choice and
 * the menu labels.
 */
#include "ui/secrets/SecretAttachmentContent.h"

#include "TemporaryDirectory.h"
#include "platform/FileIO.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Content = SecretAttachmentContent;

TEST(SecretAttachmentContentTest, AttachingToAProjectNeedsAFolderAValidVariableAndAPlainEnvFile) {
    // Variables are judged after trimming and upper-casing, so "openai_api_key" passes while
    // "1KEY" and "MY-KEY" do not. A blank env file falls back to .env, but a name with a slash or
    // the name ".." is refused, because the file has to sit directly in the project folder.
    const struct {
        const char* why;
        const char* path;
        const char* variable;
        const char* envFile;
        bool enabled;
    } cases[] = {
        {"the key's own name", "/p/web", "OPENAI_API_KEY", ".env", true},
        {"lower case is upper-cased", "/p/web", "openai_api_key", ".env", true},
        {"an underscore first", "/p/web", "_KEY", ".env", true},
        {"a leading digit", "/p/web", "1KEY", ".env", false},
        {"a dash", "/p/web", "MY-KEY", ".env", false},
        {"a cleared variable", "/p/web", "  ", ".env", false},
        {"a folder of spaces", "   ", "OPENAI_API_KEY", ".env", false},
        {"a blank env file means .env", "/p/web", "OPENAI_API_KEY", " ", true},
        {"another plain name", "/p/web", "OPENAI_API_KEY", ".env.local", true},
        {"a way out of the folder", "/p/web", "OPENAI_API_KEY", "../.bashrc", false},
        {"a path inside it", "/p/web", "OPENAI_API_KEY", "config/.env", false},
        {"the parent itself", "/p/web", "OPENAI_API_KEY", "..", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.why);
        // Both functions are held to the same column, so a preview request exists exactly when
        // these inputs allow attaching.
        EXPECT_EQ(Content::canAttachToProject(true, row.path, row.variable, row.envFile), row.enabled);
        EXPECT_EQ(Content::previewRequest(row.path, row.variable, row.envFile).has_value(), row.enabled);
    }
    // Whether a key is present matters only to canAttachToProject; previewRequest has no such
    // argument.
    EXPECT_FALSE(Content::canAttachToProject(false, "/p/web", "OPENAI_API_KEY", ".env")) << "no key";
    // The request carries the cleaned values, not the typed ones: the path loses its spaces and
    // the variable is in upper case.
    EXPECT_EQ(Content::previewRequest(" /p/web ", "openai_api_key", ".env"),
              (Content::PreviewRequest{"/p/web", "OPENAI_API_KEY", ".env"}));
}

TEST(SecretAttachmentContentTest, AttachingToAServerNeedsAKeyAServerAndAValidVariable) {
    // Spaces around the name and lower case are accepted here too, as in the project form.
    EXPECT_TRUE(Content::canAttachToServer(true, true, " github_token "));
    EXPECT_FALSE(Content::canAttachToServer(true, true, "   "));
    EXPECT_FALSE(Content::canAttachToServer(true, true, "MY-KEY"));
    EXPECT_FALSE(Content::canAttachToServer(true, false, "GITHUB_TOKEN"));
    EXPECT_FALSE(Content::canAttachToServer(false, true, "GITHUB_TOKEN"));
}

// The project path is derived from the home, so it has to be declared after it. The folder itself
// is not created here; each test makes it first.
class ProjectPreviewTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory home;
    std::filesystem::path project = home.path() / "web";

    // Sends the input through previewRequest first, so the service gets the cleaned path, file
    // name and variable, as it would from the form.
    Content::PreviewLines linesFor(const std::string& variable, const std::string& envFile) const {
        const auto request = Content::previewRequest(project.string(), variable, envFile);
        EXPECT_TRUE(request);
        const auto preview = ProjectEnvironmentService(home.path() / ".corvane", home.path())
                                 .preview(request->projectPath, request->envFileName, request->environmentName);
        return Content::previewLines(preview, envFile);
    }
};

TEST_F(ProjectPreviewTest, ANewFolderGetsItsEnvFileAndAGitignoreEntry) {
    std::filesystem::create_directories(project);
    EXPECT_EQ(linesFor("openai_api_key", ".env"),
              (Content::PreviewLines{"Create .env", "OPENAI_API_KEY", "Add .env to .gitignore"}));
}

TEST_F(ProjectPreviewTest, AnExistingBlockListsItsNamesOnceAndAnIgnoredFileNeedsNothing) {
    std::filesystem::create_directories(project);
    // DEBUG stands outside the marked block and must not be listed; only the names between the
    // BEGIN and END lines are managed.
    FileIO::writeAtomically(project / ".env.local",
                            "DEBUG=1\n# BEGIN VELMO MANAGED API KEYS\nOPENAI_API_KEY=x\nZED_KEY=y\n"
                            "# END VELMO MANAGED API KEYS\n");
    // The spaces around the entry are deliberate: the ignore check has to match the line in spite
    // of them.
    FileIO::writeAtomically(project / ".gitignore", "node_modules\n .env.local \n");
    EXPECT_EQ(linesFor("ANTHROPIC_API_KEY", ".env.local"),
              (Content::PreviewLines{"Update .env.local", "ANTHROPIC_API_KEY, OPENAI_API_KEY, ZED_KEY",
                                     "Already ignored"}));
    // A name already in the block is not listed twice. ANTHROPIC_API_KEY from the call before is
    // absent, which also shows that a preview leaves the env file unchanged.
    EXPECT_EQ(linesFor("OPENAI_API_KEY", ".env.local").managedKeys, "OPENAI_API_KEY, ZED_KEY");
}

// An empty pick means that nothing was chosen yet, so the first ready name stands in for it. With
// no ready names the result is empty as well.
TEST(SecretAttachmentContentTest, TheResolverOffersThePickedKeyElseTheFirstReadyOne) {
    const std::vector<std::string> ready{"OPENAI_API_KEY", "GH_MAIN"};
    EXPECT_EQ(Content::chosenKeychainName("", ready), "OPENAI_API_KEY");
    EXPECT_EQ(Content::chosenKeychainName("GH_MAIN", ready), "GH_MAIN");
    EXPECT_EQ(Content::chosenKeychainName("", {}), "");
    EXPECT_EQ(Content::readyKeyLabel("OpenAI API", "OPENAI_API_KEY"), "OpenAI API · OPENAI_API_KEY");
}

TEST(SecretAttachmentContentTest, TheSavedProjectMenuNamesTheProjectAndItsEnvFile) {
    EXPECT_EQ(Content::savedProjectLabel(std::string("web"), ".env.local"), "web · .env.local");
    // Having no project name stands for a project not saved yet, and the env file is then left out
    // of the label.
    EXPECT_EQ(Content::savedProjectLabel(std::nullopt, ""), "New Project");
}

} // namespace
} // namespace velmo
