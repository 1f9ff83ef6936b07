// The Qt Quick tests of the skills page: the application's QML module over
// a real store on a temporary home, as the shell's tests have it, whose
// GitHub is a stand-in on the loopback, so that a link typed into the page
// installs for real. `fixture` is the shell's store fixture; `github`
// holds the stand-in repository's files.
#include "FakeGitHubServer.h"
#include "ShellStoreFixture.h"
#include "store/AppStore.h"
#include "store/testing/FakeStoreEnvironment.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/design/DesignSystem.h"

#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>
#include <memory>

Q_IMPORT_QML_PLUGIN(VelmoPlugin)

class GitHubFiles : public QObject {
    Q_OBJECT

public:
    velmo::testing::FakeGitHubServer server;

    // The repository's files, by their paths in it.
    Q_INVOKABLE void setFiles(const QVariantMap& files) {
        server.files.clear();
        for (auto file = files.begin(); file != files.end(); ++file)
            server.files[file.key().toStdString()] = file.value().toString().toStdString();
    }
};

// What the temporary home holds, for a test to see what an operation wrote.
class HomeFiles : public QObject {
    Q_OBJECT

public:
    explicit HomeFiles(QString home) : home_(std::move(home)) {}

    // The file's text; empty when there is none.
    Q_INVOKABLE QString text(const QString& relativePath) const {
        QFile file(home_ + QLatin1Char('/') + relativePath);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QString home_;
};

class SkillsQuickTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        velmo::DesignSystem::prepareApplication();
        fakes_ = std::make_unique<velmo::FakeStoreEnvironment>(home_.path().toStdString());
        velmo::StoreEnvironment environment = fakes_->environment();
        environment.gitHub = {github_.server.apiBase(), github_.server.rawBase()};
        store_ = std::make_unique<velmo::AppStore>(environment);
        bridge_ = std::make_unique<velmo::StoreBridge>(*store_);
        fixture_ = std::make_unique<velmo::ShellStoreFixture>(*store_, *bridge_, fakes_->runtime);
        fixture_->reset();
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), fixture_.get());
        engine->rootContext()->setContextProperty(QStringLiteral("github"), &github_);
        engine->rootContext()->setContextProperty(QStringLiteral("homeFiles"), &homeFiles_);
    }

private:
    QTemporaryDir home_;
    GitHubFiles github_;
    HomeFiles homeFiles_{home_.path()};
    std::unique_ptr<velmo::FakeStoreEnvironment> fakes_;
    std::unique_ptr<velmo::AppStore> store_;
    std::unique_ptr<velmo::StoreBridge> bridge_;
    std::unique_ptr<velmo::ShellStoreFixture> fixture_;
};

QUICK_TEST_MAIN_WITH_SETUP(velmo_skills_quick, SkillsQuickTestSetup)

#include "SkillsQuickTestMain.moc"
