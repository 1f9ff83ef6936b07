#include "app/XdgOpener.h"

#include "ScopedEnvironmentVariable.h"
#include "TemporaryDirectory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace velmo {
namespace {

using testing::ScopedEnvironmentVariable;
using testing::TemporaryDirectory;

// An xdg-open on PATH that exits with `status`, as the real one does when
// no program takes the address (3) or one did (0).
class XdgOpenerTest : public ::testing::Test {
protected:
    void installOpener(int status) {
        const auto script = folder / "xdg-open";
        testing::writeFile(script, "#!/bin/sh\nexit " + std::to_string(status) + "\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    // The desktop's answer to one request, once the event loop has it.
    std::optional<bool> answer(const std::function<void(Opener::Opened)>& request) {
        std::optional<bool> opened;
        request([&](bool value) { opened = value; });
        QElapsedTimer waited;
        waited.start();
        while (!opened && waited.elapsed() < 4000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return opened;
    }

    TemporaryDirectory folder;
    // Only the fake: the desktop's own xdg-open never runs from a test.
    ScopedEnvironmentVariable path{"PATH", folder.path().string()};
    XdgOpener opener;
};

TEST_F(XdgOpenerTest, TheOpenersExitStatusTellsWhetherTheTargetWasOpened) {
    const struct {
        const char* description;
        int status;
        bool opened;
    } rows[] = {
        {"a program took it", 0, true},
        {"no program for the address", 3, false},
        {"the opener failed", 4, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        installOpener(row.status);
        EXPECT_EQ(answer([&](Opener::Opened done) { opener.openURL("mailto:support@velmo.app", std::move(done)); }),
                  row.opened);
        EXPECT_EQ(answer([&](Opener::Opened done) { opener.openFolder(folder.path(), std::move(done)); }), row.opened);
        EXPECT_EQ(answer([&](Opener::Opened done) { opener.revealInFileManager(folder / "item", std::move(done)); }),
                  row.opened);
    }
}

TEST_F(XdgOpenerTest, NoOpenerOrAnAddressItMayNotOpenIsAFailure) {
    EXPECT_EQ(answer([&](Opener::Opened done) { opener.openURL("https://velmo.app", std::move(done)); }), false)
        << "no xdg-open on PATH";
    installOpener(0);
    EXPECT_EQ(answer([&](Opener::Opened done) { opener.openURL("file:///etc/passwd", std::move(done)); }), false);
}

} // namespace
} // namespace velmo
