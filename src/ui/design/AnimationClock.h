#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// A view's clock: `seconds` is the design clock's time, sampled when the
// clock is created and then every `interval` milliseconds while `running`.
// A clock that is not running keeps the moment it was first shown.
//
// Given the `window` it draws in, the clock also rests while that window
// shows nothing (hidden, minimised or not exposed), so a window out of
// sight costs no processor time, and catches up when it shows again.
class AnimationClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(double seconds READ seconds NOTIFY secondsChanged)

public:
    explicit AnimationClock(QObject* parent = nullptr);

    int interval() const { return timer_.interval(); }
    void setInterval(int milliseconds);
    bool running() const { return running_; }
    void setRunning(bool running);
    QWindow* window() const { return window_; }
    void setWindow(QWindow* window);
    double seconds() const { return seconds_; }
    // Whether the clock ticks now: running, and its window (if any) shown.
    bool isTicking() const { return timer_.isActive(); }

signals:
    void intervalChanged();
    void runningChanged();
    void windowChanged();
    void secondsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool windowShows() const;
    void updateTicking();
    void tick();

    QTimer timer_;
    QPointer<QWindow> window_;
    bool running_ = false;
    double seconds_ = 0;
};

} // namespace velmo
