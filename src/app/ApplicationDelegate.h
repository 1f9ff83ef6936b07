#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <memory>

class QQmlApplicationEngine;


namespace velmo {

// The windowed application's spine: it owns the QML engine and the main
// window, opens the window once and brings it forward on later requests.
// Closing the window ends the process (Qt quits after the last window).
class ApplicationDelegate : public QObject {
    Q_OBJECT

public:
    ApplicationDelegate();
    ~ApplicationDelegate() override;

    void applicationDidFinishLaunching();
    void applicationDidBecomeActive();
    // Creates the main window on the first call; later calls raise it.
    void openMainWindow();

    QQuickWindow* window() const { return window_; }

private:
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QPointer<QQuickWindow> window_;
};

} // namespace velmo
