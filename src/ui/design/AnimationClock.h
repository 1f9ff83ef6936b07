#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// A view's clock: `seconds` is the design clock's time, sampled when the
// clock is created and then every `interval` milliseconds while `running`.
// A clock that is not running keeps the moment it was first shown.
class AnimationClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(double seconds READ seconds NOTIFY secondsChanged)

public:
    explicit AnimationClock(QObject* parent = nullptr);

    int interval() const { return timer_.interval(); }
    void setInterval(int milliseconds);
    bool running() const { return running_; }
    void setRunning(bool running);
    double seconds() const { return seconds_; }

signals:
    void intervalChanged();
    void runningChanged();
    void secondsChanged();

private:
    void tick();

    QTimer timer_;
    bool running_ = false;
    double seconds_ = 0;
};

} // namespace velmo
