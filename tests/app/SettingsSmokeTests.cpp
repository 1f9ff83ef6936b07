// The settings family's pages in the real window, driven by xdotool as a
// user would, its controls found by their accessible names: the audit
// lists a key written in plain text into Cursor's file, its fix moves the
// key into the keyring and the audit then reads clean, and another global
// shortcut chosen on the shortcuts page works at once.
#include "AccessibleSmokeTest.h"

namespace velmo::testing {
namespace {

class SettingsSmokeTest : public AccessibleSmokeTest {
protected:
    void SetUp() override {
        AccessibleSmokeTest::SetUp();
        if (HasFatalFailure()) return;
        writeSettings(R"({"tp.onboarding.completed": true})");
    }
};

TEST_F(SettingsSmokeTest, TheAuditListsACursorKeyInPlainTextAndReviewFixMovesItIntoTheKeyring) {
    // A name no other test of the shared session keyring uses.
    const std::string name = "GITHUB_AUDIT_FIX_TOKEN";
    const std::string key = "ghp_" + std::string(36, 'Q');
    const auto cursor = home.path() / ".cursor/mcp.json";
    writeFile(cursor, R"({"mcpServers": {"github": {"command": "npx", "args": ["-y", "@modelcontextprotocol/server-github"],
                 "env": {")" + name + R"(": ")" + key + R"("}}}})");
    ASSERT_NO_FATAL_FAILURE(startVelmo({{"VELMO_REDUCE_MOTION", "1"}}));

    ASSERT_NO_FATAL_FAILURE(showPage(QStringLiteral("Security Audit")));
    ASSERT_TRUE(waitFor([&] { return log->contains("velmo.shell: Audit lists Cursor: " + name); }))
        << "the audit did not list the key:\n" << log->text();
    // The finding's file button names the client the file is of.
    EXPECT_TRUE(waitFor([&] { return tree->shows(QStringLiteral("Reveal Cursor's config file in the file manager")); }))
        << showingControls();
    // Pressed as a screen reader activates it, through its accessible action.
    const auto reviewFix =
        waitFor([&] { return tree->find(QStringLiteral("Review Fix: Cursor"), QStringLiteral("push button")); });
    ASSERT_TRUE(reviewFix.has_value()) << showingControls();
    ASSERT_TRUE(tree->press(*reviewFix));
    ASSERT_TRUE(waitFor([&] { return log->contains("velmo.shell: Showing genericPreviewSheet"); }))
        << "Review Fix did not open the fix's preview:\n" << log->text();

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Secure Cursor")));
    ASSERT_TRUE(waitFor([&] {
        const auto text = FileIO::readIfExists(cursor);
        return text && text->find("--launch-mcp") != std::string::npos;
    })) << "the fix did not rewrite Cursor's file:\n" << log->text();
    const std::string written = FileIO::readIfExists(cursor).value_or("");
    EXPECT_EQ(written.find(key), std::string::npos) << "the key stayed in Cursor's file:\n" << written;
    EXPECT_TRUE(keyringHolds(key)) << "the key is not in the keyring";
    EXPECT_TRUE(waitFor([&] { return log->contains("velmo.shell: Audit verdict: No supported exposures found"); }))
        << "the audit did not read clean after the fix:\n" << log->text();
    EXPECT_EQ(log->text().find(key), std::string::npos) << "the key's value reached the log";
}

TEST_F(SettingsSmokeTest, AnotherGlobalShortcutChosenOnTheShortcutsPageWorksAtOnce) {
    ASSERT_NO_FATAL_FAILURE(startVelmo({{"VELMO_REDUCE_MOTION", "1"}}));
    ASSERT_NO_FATAL_FAILURE(showPage(QStringLiteral("Hotkeys")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Global shortcut: Alt+Space")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Ctrl+Space"), QStringLiteral("menu item")));
    const auto settings = home.path() / ".config/velmo/settings.json";
    ASSERT_TRUE(waitFor([&] {
        const auto text = FileIO::readIfExists(settings);
        return text && text->find("control-space") != std::string::npos;
    })) << "the choice was not kept:\n" << log->text();

    const std::size_t beforeShortcut = log->mark();
    EXPECT_TRUE(pressControlSpace([&] { return log->containsSince(beforeShortcut, barFocused); }))
        << "Ctrl+Space did not open the command bar:\n" << log->text();
}

} // namespace
} // namespace velmo::testing
