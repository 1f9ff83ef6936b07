// The skills page of the real window under a private X display, driven by
// the pointer as a user would: the library's skill, synced from the page,
// lands in a client's skill folder.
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

} // namespace
} // namespace velmo::testing
