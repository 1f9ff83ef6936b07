#pragma once

// The journeys of a first day on the real window share their start: the
// journey home written, Velmo started with the logs the journeys read, and
// setup walked from its first screen to the main window.
#include "AccessibleSmokeTest.h"
#include "FirstDayHome.h"
#include "platform/FileIO.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace velmo::testing {

class FirstDayJourney : public AccessibleSmokeTest {
protected:
    void SetUp() override {
        AccessibleSmokeTest::SetUp();
        if (HasFatalFailure()) return;
        firstDay.write();
    }

    // Setup from the first screen to the main window: the clients found,
    // their servers imported with the key moved to the keyring.
    void walkSetup() {
        ASSERT_NO_FATAL_FAILURE(startVelmo({{"QT_LOGGING_RULES", logRules}}));
        ASSERT_TRUE(logsSince(0, footerAt(0))) << log->text();
        ASSERT_TRUE(pressUntil(QStringLiteral("Continue"), footerAt(1))) << log->text();
        ASSERT_TRUE(pressUntil(QStringLiteral("Continue"), footerAt(2))) << log->text();
        for (const char* client : {"Claude Desktop", "Claude Code", "Cursor"})
            EXPECT_TRUE(waitFor([&] { return tree->findStarting(QString::fromUtf8(client)).has_value(); }))
                << client << " was not detected";
        ASSERT_TRUE(pressUntil(QStringLiteral("Continue"), footerAt(3))) << log->text();
        ASSERT_TRUE(pressUntil(QStringLiteral("Create Backup and Import"), footerAt(4) + " Review Summary"))
            << log->text();
        ASSERT_TRUE(pressUntil(QStringLiteral("Review Summary"), footerAt(5))) << log->text();
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Review First Deployment")));
        ASSERT_TRUE(waitFor([&] { return !currentPage().empty(); })) << "the main window did not show:\n" << log->text();
    }

    static std::string footerAt(int step) { return "Onboarding footer at step " + std::to_string(step) + " :"; }

    // Presses the button until the log says it worked: a button the log
    // showed enabled can be disabled again a moment later (discovery
    // running once more), and a press then does nothing.
    bool pressUntil(const QString& button, const std::string& line) {
        using namespace std::chrono_literals;
        const std::size_t before = log->mark();
        for (int attempt = 0; attempt < 10; ++attempt) {
            click(button);
            const auto deadline = std::chrono::steady_clock::now() + 3s;
            while (std::chrono::steady_clock::now() < deadline) {
                if (log->containsSince(before, line)) return true;
                std::this_thread::sleep_for(50ms);
            }
        }
        return false;
    }

    // Applies the preview on screen and waits until Velmo has recorded the
    // client's sync, which is what a later drift check compares with.
    void applyAndWaitForSyncRecord(const std::string& clientName) {
        const auto before = lastSyncOf(home.path(), clientName);
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Apply Changes")));
        ASSERT_TRUE(waitFor([&] {
            const auto synced = lastSyncOf(home.path(), clientName);
            return synced.has_value() && synced != before;
        })) << "no sync of " << clientName << " was recorded:\n" << log->text() << "\nThe window shows:\n"
            << showingControls();
    }

    std::string fileBytes(const std::filesystem::path& file) const { return FileIO::readIfExists(file).value_or(""); }

    static constexpr const char* logRules =
        "velmo.shell.debug=true;velmo.profiles.debug=true;velmo.clients.debug=true;velmo.overview.debug=true;"
        "velmo.servers.debug=true";

    FirstDayHome firstDay{home.path()};
};

} // namespace velmo::testing
