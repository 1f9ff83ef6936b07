// The setup walk's floor: velmo's setup screens and its servers page in a
// bare Qt Quick window, started the way velmo is and walked by the same
// driver; each screen logs on standard error the line velmo logs for it.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/BareSetupWalk/BareSetupWalk.qml")));
    return engine.rootObjects().isEmpty() ? 1 : QGuiApplication::exec();
}
