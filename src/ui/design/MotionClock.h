#pragma once

#include <QAnimationDriver>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class QVariantAnimation;

namespace velmo {

// The clock every Qt Quick animation of the process follows. Left alone it
// is the display's; held, time stands still and moves only by `advance`,
// so a test reads an animation at its first frame, in the middle and at
// its end without waiting on the wall clock.
class MotionClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool held READ held NOTIFY heldChanged)

public:
    static MotionClock* create(QQmlEngine*, QJSEngine*);
    ~MotionClock() override;

    bool held() const { return driver_ != nullptr; }
    Q_INVOKABLE void hold();
    Q_INVOKABLE void release();
    // Moves held time on by `milliseconds` and runs one frame of every
    // running animation.
    Q_INVOKABLE void advance(int milliseconds);

signals:
    void heldChanged();

private:
    class HeldDriver;
    using QObject::QObject;
    HeldDriver* driver_ = nullptr;
    QVariantAnimation* keeper_ = nullptr;
};

} // namespace velmo
