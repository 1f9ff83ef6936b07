// Revealing an item: the freedesktop file manager service is asked to show
// the item itself selected; where no file manager answers, xdg-open opens
// the item's folder.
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
#include <sstream>

namespace velmo {
namespace {

namespace fs = std::filesystem;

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

// Runs the event loop until `done` holds, for five seconds at most.
template <typename Condition> bool spinUntil(Condition done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(XdgOpener, RevealAsksTheFileManagerServiceForTheItemItself) {
    // The service on a connection of its own, as a file manager would be.
    QDBusConnection fileManagerBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-file-manager"));
    ASSERT_TRUE(fileManagerBus.isConnected()) << "the test session has a session bus";
    FakeFileManager fileManager;
    ASSERT_TRUE(fileManagerBus.registerObject(QString::fromLatin1(FileManagerService::objectPath), &fileManager,
                                              QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(fileManagerBus.registerService(QString::fromLatin1(FileManagerService::serviceName)));

    testing::TemporaryDirectory home;
    const fs::path skill = home.path() / "skills" / "pdf tools";
    fs::create_directories(skill);
    XdgOpener opener;
    for (const fs::path& written : {skill, fs::path(skill.string() + "/")}) {
        SCOPED_TRACE(written.string());
        fileManager.shown.clear();
        EXPECT_TRUE(opener.revealInFileManager(written));
        ASSERT_TRUE(spinUntil([&] { return !fileManager.shown.isEmpty(); }));
        EXPECT_EQ(fileManager.shown, QStringList{QUrl::fromLocalFile(QString::fromStdString(skill.string()))
                                                      .toString(QUrl::FullyEncoded)})
            << "the folder itself, selected in its parent";
    }

    fileManagerBus.unregisterService(QString::fromLatin1(FileManagerService::serviceName));
    fileManagerBus.unregisterObject(QString::fromLatin1(FileManagerService::objectPath));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-file-manager"));
}

TEST(XdgOpener, WithoutAFileManagerRevealOpensTheItemsFolder) {
    // An xdg-open that writes down what it was given.
    testing::TemporaryDirectory tools;
    const fs::path record = tools.path() / "opened";
    const fs::path xdgOpen = tools.path() / "xdg-open";
    std::ofstream(xdgOpen) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record.string() << ".part' && mv '"
                           << record.string() << ".part' '" << record.string() << "'\n";
    fs::permissions(xdgOpen, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    testing::ScopedEnvironmentVariable searched("PATH", tools.path().string() + ":" + (path ? path : ""));

    testing::TemporaryDirectory home;
    const fs::path skill = home.path() / "skills" / "pdf";
    fs::create_directories(skill);
    EXPECT_TRUE(XdgOpener().revealInFileManager(skill));
    ASSERT_TRUE(spinUntil([&] { return fs::exists(record); })) << "no file manager on the test session's bus";
    std::ostringstream opened;
    opened << std::ifstream(record).rdbuf();
    EXPECT_EQ(opened.str(), (home.path() / "skills").string());
}

} // namespace
} // namespace velmo

#include "XdgOpenerTests.moc"
