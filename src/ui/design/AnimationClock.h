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
//
// An ornament that moves for ever (a breathing glow) would redraw the whole
// window for as long as it stays open, which a software rasteriser pays for
// in full. Given `restAfterIdle`, the clock rests once its window has seen
// no input from the user (pointer, wheel, keys, touch) for that many
// milliseconds since the last input or since it came into sight, and ticks
// again with the next input: it moves while someone works in the window.
class AnimationClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    // 0 (the default): the clock never rests for want of input.
    Q_PROPERTY(int restAfterIdle READ restAfterIdle WRITE setRestAfterIdle NOTIFY restAfterIdleChanged)
    Q_PROPERTY(double seconds READ seconds NOTIFY secondsChanged)
    Q_PROPERTY(bool ticking READ isTicking NOTIFY tickingChanged)

public:
    explicit AnimationClock(QObject* parent = nullptr);

    int interval() const { return timer_.interval(); }
    void setInterval(int milliseconds);
    bool running() const { return running_; }
    void setRunning(bool running);
    QWindow* window() const { return window_; }
    void setWindow(QWindow* window);
    int restAfterIdle() const { return restAfterIdle_; }
    void setRestAfterIdle(int milliseconds);
    double seconds() const { return seconds_; }
    // Whether the clock ticks now: running, its window (if any) shown, and
    // not resting after a time without input.
    bool isTicking() const { return timer_.isActive(); }

signals:
    void intervalChanged();
    void runningChanged();
    void windowChanged();
    void restAfterIdleChanged();
    void secondsChanged();
    void tickingChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool windowShows() const;
    // Starts a new span of `restAfterIdle` before the clock rests.
    void wake();
    void updateTicking();
    void tick();

    QTimer timer_;
    QTimer idleTimer_;
    QPointer<QWindow> window_;
    bool running_ = false;
    int restAfterIdle_ = 0;
    bool resting_ = false;
    double seconds_ = 0;
};

} // namespace velmo
