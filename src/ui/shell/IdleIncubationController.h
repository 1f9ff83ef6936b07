#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlIncubationController>
#include <QTimer>

class QQmlEngine;
class QQuickWindow;

namespace velmo {

class VelmoMotion;

// Paces what an engine builds asynchronously (pages built ahead, views
// loaded in the background). With motion, the window's own controller does:
// it gives each frame of an animation a share of its time. With reduced
// motion no frame animates, and the window's controller would work 10 ms
// at a time with a pause of 5 between: a click then waits for the slice,
// and the build for the pauses. So under reduced motion this one builds in
// short slices, one per turn of the event loop while anything is left, so
// that input waits at most a slice and the build never rests.
class IdleIncubationController : public QObject, public QQmlIncubationController {
    Q_OBJECT

public:
    // Paces `engine` from now on, following `motion`, with `window`'s own
    // controller while motion is on.
    IdleIncubationController(QQmlEngine& engine, QQuickWindow& window, VelmoMotion& motion);
    ~IdleIncubationController() override;

    static constexpr int sliceMilliseconds = 2;

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    void follow();
    void sliceLater();
    void slice();

    QPointer<QQmlEngine> engine_;
    QPointer<QQuickWindow> window_;
    VelmoMotion& motion_;
    QTimer nextSlice_;
};

} // namespace velmo
