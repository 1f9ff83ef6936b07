// Taking a client back, on the real window: a synced Claude Desktop gets
// its file back from the latest backup, and leaving Velmo from the
// settings gives every client its file as it was before Velmo first wrote
// it, keeping what the user added by hand in the meantime.
#include "AccessibleSmokeTest.h"
#include "FirstDayHome.h"
#include "platform/FileIO.h"

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <functional>

namespace velmo {
namespace {

using namespace std::chrono_literals;
using testing::FirstDayHome;

struct ClientFile {
    const char* client;
    std::filesystem::path file;
    std::string bytesBeforeVelmo;
};

class RestoreJourney : public testing::AccessibleSmokeTest {
protected:
    void SetUp() override {
        AccessibleSmokeTest::SetUp();
        if (HasFatalFailure()) return;
        firstDay.write();
        writeSettings(R"({"tp.onboarding.completed": true})");
        clients = {{{"Claude Desktop", firstDay.claudeDesktopFile(), bytesOf(firstDay.claudeDesktopFile())},
                    {"Claude Code", firstDay.claudeCodeFile(), bytesOf(firstDay.claudeCodeFile())},
                    {"Cursor", firstDay.cursorFile(), bytesOf(firstDay.cursorFile())}}};
    }

    static std::string bytesOf(const std::filesystem::path& file) { return FileIO::readIfExists(file).value_or(""); }

    std::size_t showingConnectButtons() {
        std::size_t count = 0;
        for (const auto& node : tree->nodes())
            // A row's button names its client: "Connect Cursor".
            if (node.name.startsWith(QStringLiteral("Connect ")) && node.role == QStringLiteral("push button")) ++count;
        return count;
    }

    // Connects every client the page offers to connect, one press at a
    // time: a press imports its row's client, and a button pressed while
    // the store is busy with another does nothing, so it is pressed again.
    void connectEveryClient() {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        for (std::size_t showing = showingConnectButtons(); showing > 0; showing = showingConnectButtons()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "a client stayed unconnected:\n" << showingControls();
            ASSERT_NO_FATAL_FAILURE(clickStarting(QStringLiteral("Connect "), QStringLiteral("push button")));
            const auto pressed = std::chrono::steady_clock::now();
            while (showingConnectButtons() >= showing && std::chrono::steady_clock::now() - pressed < 5s)
                std::this_thread::sleep_for(50ms);
        }
    }

    // Presses the button until `done` holds. A press does nothing while
    // the store is still busy with the step before (the button disabled a
    // moment), or while a sheet is still opening and the button not yet
    // where the tree says; then it is pressed again.
    bool pressUntil(const QString& name, const std::function<bool()>& done) {
        for (int press = 0; press < 10 && !done(); ++press) {
            click(name);
            if (HasFatalFailure()) return false;
            const auto pressed = std::chrono::steady_clock::now();
            while (!done() && std::chrono::steady_clock::now() - pressed < 5s) std::this_thread::sleep_for(50ms);
        }
        return done();
    }

    // Reviews the client's change from its inspector and applies it; done
    // when the file holds the launcher entries Velmo writes.
    void syncFromInspector(const ClientFile& client) {
        SCOPED_TRACE(client.client);
        const QString name = QString::fromUtf8(client.client);
        ASSERT_NO_FATAL_FAILURE(clickStarting(name + QStringLiteral(", "), QStringLiteral("list item")));
        const std::string sheetShown = "PreviewSheet\n";
        const std::size_t beforeReview = log->mark();
        ASSERT_TRUE(pressUntil(QStringLiteral("Review"), [&] { return log->containsSince(beforeReview, sheetShown); }))
            << log->text();
        // A key imported from another client is first allowed for this one.
        if (waitFor([&] { return tree->shows(QStringLiteral("Apply Changes")); }) &&
            tree->shows(QStringLiteral("Allow Access")))
            ASSERT_TRUE(pressUntil(QStringLiteral("Allow Access"),
                                   [&] { return !tree->shows(QStringLiteral("Allow Access")); }));
        const auto written = [&] { return bytesOf(client.file).find("--launch-mcp") != std::string::npos; };
        ASSERT_TRUE(pressUntil(QStringLiteral("Apply Changes"), written))
            << "the sync wrote no launcher entry:\n" << bytesOf(client.file) << showingControls() << log->text();
    }

    // Turns the mouse wheel over the page below its heading until the push
    // button `name` shows.
    void scrollToButton(const QString& heading, const QString& name) {
        const auto headingNode = tree->find(heading, QStringLiteral("heading"));
        ASSERT_TRUE(headingNode.has_value()) << showingControls();
        const auto box = tree->extents(*headingNode);
        ASSERT_TRUE(box.has_value());
        xdotool({"mousemove", "--sync", std::to_string(box->x + 20), std::to_string(box->y + 200)});
        for (int turns = 0; turns < 20 && !tree->shows(name, QStringLiteral("push button")); ++turns)
            xdotool({"click", "--repeat", "3", "5"});
        ASSERT_TRUE(tree->shows(name, QStringLiteral("push button"))) << showingControls();
    }

    FirstDayHome firstDay{home.path()};
    std::array<ClientFile, 3> clients;
};

// After a sync, Restore on Claude Desktop's inspector (the latest backup)
// puts back the very bytes the file had. Then all three clients are
// synced, the user adds a server to Cursor's file by hand, and ejecting
// from the settings leaves each file as it was before the first sync,
// Cursor's with the user's server in it.
TEST_F(RestoreJourney, RestoreAndEjectGiveTheClientsTheirFilesBack) {
    ASSERT_NO_FATAL_FAILURE(startVelmo({{"QT_LOGGING_RULES", "velmo.shell.debug=true;velmo.clients.debug=true"}}));
    ASSERT_NO_FATAL_FAILURE(showPage(QStringLiteral("MCP Clients")));
    ASSERT_NO_FATAL_FAILURE(connectEveryClient());

    const ClientFile& claudeDesktop = clients[0];
    ASSERT_NO_FATAL_FAILURE(syncFromInspector(claudeDesktop));
    EXPECT_TRUE(pressUntil(QStringLiteral("Restore"),
                           [&] { return bytesOf(claudeDesktop.file) == claudeDesktop.bytesBeforeVelmo; }))
        << "Restore did not bring the bytes back:\n" << bytesOf(claudeDesktop.file);

    for (const ClientFile& client : clients) ASSERT_NO_FATAL_FAILURE(syncFromInspector(client));
    const nlohmann::json usersOwn = {{"command", "/usr/local/bin/my-notes-server"}, {"args", {"--vault", "work"}}};
    nlohmann::json edited = nlohmann::json::parse(bytesOf(firstDay.cursorFile()));
    edited["mcpServers"]["my-notes"] = usersOwn;
    FileIO::writeAtomically(firstDay.cursorFile(), edited.dump(2) + "\n");

    nlohmann::json cursorExpected = nlohmann::json::parse(clients[2].bytesBeforeVelmo);
    cursorExpected["mcpServers"]["my-notes"] = usersOwn;
    const auto untouched = [&](const ClientFile& client) { return bytesOf(client.file) == client.bytesBeforeVelmo; };
    const auto cursorRestored = [&] {
        return nlohmann::json::parse(bytesOf(firstDay.cursorFile()), nullptr, false) == cursorExpected;
    };
    const auto allRestored = [&] { return untouched(clients[0]) && untouched(clients[1]) && cursorRestored(); };

    ASSERT_NO_FATAL_FAILURE(showPage(QStringLiteral("Settings")));
    const QString eject = QStringLiteral("Eject\u2026: Eject from all clients");
    const QString confirm = QStringLiteral("Eject and Restore Originals");
    ASSERT_NO_FATAL_FAILURE(scrollToButton(QStringLiteral("Settings"), eject));
    // The confirmation closes on its press even when the store, busy a
    // moment, turns the eject away; the user then asks once more.
    for (int attempt = 0; attempt < 5 && !allRestored(); ++attempt) {
        ASSERT_TRUE(pressUntil(eject, [&] { return tree->shows(confirm); })) << showingControls();
        ASSERT_NO_FATAL_FAILURE(click(confirm));
        const auto confirmed = std::chrono::steady_clock::now();
        while (!allRestored() && std::chrono::steady_clock::now() - confirmed < 20s) std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(cursorRestored()) << "Cursor's file:\n" << bytesOf(firstDay.cursorFile()) << log->text();
    for (const ClientFile& client : {clients[0], clients[1]})
        EXPECT_EQ(bytesOf(client.file), client.bytesBeforeVelmo) << client.client;
}

} // namespace
} // namespace velmo
