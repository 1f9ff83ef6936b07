// The start-up baseline: a bare Qt Quick window of the main window's size
// with one text, started the way velmo is.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(import QtQuick
Window {
    width: 1200
    height: 760
    visible: true
    color: "#202228"
    Text { anchors.centerIn: parent; text: "Velmo"; color: "white"; font.pixelSize: 13 }
})");
    return engine.rootObjects().isEmpty() ? 1 : QGuiApplication::exec();
}
