// The skills page of the real window under a private X display, driven by
// the pointer and keyboard as a user would: the library's skill, synced
// from the page, lands in a client's skill folder; a GitHub link typed into
// the page's bar installs the skill from a stand-in GitHub on the loopback,
// which settings.json names, and an invalid link says what is wrong.
#include "AccessibleSmokeTest.h"
#include "FakeGitHubServer.h"
#include "WindowSmokeTest.h"

#include "platform/FileIO.h"

#include <filesystem>

namespace velmo::testing {
namespace {

class SkillsSmokeTest : public PrivateDisplaySmokeTest {
protected:
    void SetUp() override {
        PrivateDisplaySmokeTest::SetUp();
        if (HasFatalFailure()) return;
        writeSettings(R"({"tp.onboarding.completed": true})");
        FileIO::writeAtomically(home.path() / ".corvane/skills/pdf-tools/SKILL.md",
                                "---\nname: pdf-tools\ndescription: Reads PDF files.\n---\n# PDF tools\n");
    }

    // A click at a point of the window, as the 1200 × 760 window lays it out.
    void click(const MappedWindow& window, int x, int y) const {
        xdotool({"mousemove", "--window", std::to_string(window.window), std::to_string(x), std::to_string(y),
                 "click", "1"});
    }
};

// The sidebar's Skills row, then the page's Sync Clients button; the
// clicks repeat until the sync has written the copy, since the window
// takes clicks only once its opening sequence has played.
TEST_F(SkillsSmokeTest, SyncClientsFromThePageCopiesTheLibrarySkillIntoAClientsFolder) {
    Subprocess process = start();
    const auto window = drawnWindow(process);
    ASSERT_TRUE(window.has_value()) << "no window was drawn within a minute";
    const std::filesystem::path copy = home.path() / ".claude/skills/pdf-tools/SKILL.md";
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!std::filesystem::exists(copy) && std::chrono::steady_clock::now() < deadline) {
        click(*window, 66, 361);  // the Skills row of the sidebar
        click(*window, 732, 157); // Sync Clients in the page's toolbar
        std::this_thread::sleep_for(1s);
    }
    ASSERT_TRUE(std::filesystem::exists(copy)) << "the sync never wrote the client's copy";
    EXPECT_EQ(FileIO::readTextIfExists(copy).value_or(""),
              "---\nname: pdf-tools\ndescription: Reads PDF files.\n---\n# PDF tools\n");
    closeAndExpectStatus0(process, *window);
}

const std::string pdfDocument = "---\nname: pdf\ndescription: Reads PDFs.\n---\n# PDF\n";
const std::string pdfLink = "https://github.com/acme/pdf-skills/tree/main/skills/pdf";

class SkillLinkSmokeTest : public AccessibleSmokeTest {
protected:
    void SetUp() override {
        AccessibleSmokeTest::SetUp();
        if (HasFatalFailure()) return;
        github.files["skills/pdf/SKILL.md"] = pdfDocument;
        useGitHubOrigin(github.base());
    }

    void useGitHubOrigin(const std::string& origin) {
        writeSettings(R"({"tp.onboarding.completed": true, "tp.github.origin": ")" + origin + "\"}");
    }

    // Replaces the bar's link by `link`, typed key by key.
    void typeLink(const std::string& link) {
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("GitHub skill URL"), QString()));
        xdotool({"key", "ctrl+a", "BackSpace"});
        xdotool({"type", "--delay", "5", link});
    }

    // Waits until the window shows a text (a row, a message) of that name.
    bool showsText(const std::string& text, const QString& role = QString()) {
        return waitFor([&] { return tree->shows(QString::fromStdString(text), role); });
    }

    FakeGitHubServer github;
};

TEST_F(SkillLinkSmokeTest, ATypedLinkInstallsTheSkillWhichShowsAsInstalledAndSyncsIntoClaudeCode) {
    ASSERT_NO_FATAL_FAILURE(startVelmo());
    ASSERT_NO_FATAL_FAILURE(showPage(QStringLiteral("Skills")));
    ASSERT_NO_FATAL_FAILURE(typeLink(pdfLink));
    ASSERT_TRUE(showsText("Valid GitHub skill folder link. Ready to install.")) << showingControls();

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Install")));
    const std::filesystem::path installed = home.path() / ".corvane/skills/pdf/SKILL.md";
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(installed); })) << showingControls();
    EXPECT_EQ(FileIO::readTextIfExists(installed).value_or(""), pdfDocument);
    EXPECT_FALSE(github.targets("/api/repos/acme/pdf-skills").empty()) << "the stand-in GitHub was asked";
    ASSERT_TRUE(showsText("Installed pdf. Sync clients when ready.")) << showingControls();
    ASSERT_TRUE(showsText("pdf", QStringLiteral("list item"))) << "the library lists it:\n" << showingControls();

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Sync Clients")));
    const std::filesystem::path copy = home.path() / ".claude/skills/pdf/SKILL.md";
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(copy); })) << showingControls();
    EXPECT_EQ(FileIO::readTextIfExists(copy).value_or(""), pdfDocument);
}

TEST_F(SkillLinkSmokeTest, AnInvalidLinkSaysWhatIsWrongAndFetchesNothing) {
    ASSERT_NO_FATAL_FAILURE(startVelmo());
    ASSERT_NO_FATAL_FAILURE(showPage(QStringLiteral("Skills")));
    const struct {
        const char* link;
        const char* message;
    } rows[] = {
        {"https://gitlab.com/acme/pdf-skills", "Only github.com and raw.githubusercontent.com links are supported."},
        {"https://github.com/acme/pdf-skills/issues/3", "Use a GitHub repository, skill folder, or SKILL.md link."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.link);
        ASSERT_NO_FATAL_FAILURE(typeLink(row.link));
        xdotool({"key", "Return"});
        EXPECT_TRUE(showsText(row.message)) << showingControls();
    }
    EXPECT_TRUE(github.requests().empty()) << "an invalid link reached GitHub";
    EXPECT_FALSE(std::filesystem::exists(home.path() / ".corvane/skills/pdf"));
}

// A settings file may name only a loopback stand-in for GitHub: any other
// host is ignored, and the log says so without repeating the value.
TEST_F(SkillLinkSmokeTest, AnOriginOffTheLoopbackIsIgnoredWithAWarning) {
    useGitHubOrigin("https://token-1234@skills.example");
    ASSERT_NO_FATAL_FAILURE(startVelmo());
    ASSERT_TRUE(waitFor([&] { return log->contains("tp.github.origin in the settings is not a loopback origin"); }))
        << log->text();
    EXPECT_EQ(log->text().find("token-1234"), std::string::npos) << log->text();
}

} // namespace
} // namespace velmo::testing
