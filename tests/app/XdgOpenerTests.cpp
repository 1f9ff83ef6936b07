// Opening addresses and folders, and revealing items: xdg-open's exit status
// says whether a program took the target; a reveal asks the freedesktop file
// manager service to show the item itself selected, and opens the item's
// folder through xdg-open where no file manager answers.
#include "app/FileManagerService.h"
#include "app/XdgOpener.h"

#include "ScopedEnvironmentVariable.h"
#include "TemporaryDirectory.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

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


// The file manager's side of org.freedesktop.FileManager1, recording what
// it is asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId) {
        Q_UNUSED(startupId);
        shown += uris;
    }
};

TEST_F(XdgOpenerTest, RevealAsksTheFileManagerServiceForTheItemItself) {
    // The service on a connection of its own, as a file manager would be.
    QDBusConnection fileManagerBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-file-manager"));
    ASSERT_TRUE(fileManagerBus.isConnected()) << "the test session has a session bus";
    FakeFileManager fileManager;
    ASSERT_TRUE(fileManagerBus.registerObject(QString::fromLatin1(FileManagerService::objectPath), &fileManager,
                                              QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(fileManagerBus.registerService(QString::fromLatin1(FileManagerService::serviceName)));

    const std::filesystem::path skill = folder.path() / "skills" / "pdf tools";
    std::filesystem::create_directories(skill);
    for (const std::filesystem::path& written : {skill, std::filesystem::path(skill.string() + "/")}) {
        SCOPED_TRACE(written.string());
        fileManager.shown.clear();
        EXPECT_EQ(answer([&](Opener::Opened done) { opener.revealInFileManager(written, std::move(done)); }), true);
        EXPECT_EQ(fileManager.shown, QStringList{QUrl::fromLocalFile(QString::fromStdString(skill.string()))
                                                      .toString(QUrl::FullyEncoded)})
            << "the folder itself, selected in its parent";
    }

    fileManagerBus.unregisterService(QString::fromLatin1(FileManagerService::serviceName));
    fileManagerBus.unregisterObject(QString::fromLatin1(FileManagerService::objectPath));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-file-manager"));
}

TEST_F(XdgOpenerTest, WithoutAFileManagerRevealOpensTheItemsFolder) {
    // An xdg-open that writes down what it was given.
    const std::filesystem::path record = folder.path() / "opened";
    testing::writeFile(folder.path() / "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + record.string() + "'\n");
    std::filesystem::permissions(folder.path() / "xdg-open", std::filesystem::perms::owner_all);

    const std::filesystem::path skill = folder.path() / "skills" / "pdf";
    std::filesystem::create_directories(skill);
    EXPECT_EQ(answer([&](Opener::Opened done) { opener.revealInFileManager(skill, std::move(done)); }), true)
        << "no file manager on the test session's bus";
    std::ostringstream opened;
    opened << std::ifstream(record).rdbuf();
    EXPECT_EQ(opened.str(), (folder.path() / "skills").string());
}

} // namespace
} // namespace velmo

#include "XdgOpenerTests.moc"
