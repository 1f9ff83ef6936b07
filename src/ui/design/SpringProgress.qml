import QtQuick
import Velmo

// A value that follows `target` along a spring (`response` in seconds and
// `dampingFraction`, as SpringCurve names them): each change of `target`
// sets it swinging `delay` ms later from wherever it stood, and it rests on
// the target once the swing has died away. It jumps while `immediate`. At
// rest nothing runs.
QtObject {
    id: spring

    property real target: 0
    property real response: 0.5
    property real dampingFraction: 0.8
    property int delay: 0
    property bool immediate: false
    readonly property bool running: swing.running
    readonly property int duration: VelmoMotion.springDuration(response, dampingFraction)
    readonly property real value: elapsed >= duration
                                  ? to : from + (to - from) * VelmoMotion.springValue(response, dampingFraction, elapsed)

    // The swing under way: from where to where, and how far into it.
    property real from: target
    property real to: target
    property real elapsed: duration

    onTargetChanged: {
        from = value
        to = target
        swing.stop()
        elapsed = immediate ? duration : 0
        if (!immediate)
            swing.start()
    }

    property SequentialAnimation swing: SequentialAnimation {
        PauseAnimation { duration: spring.delay }
        NumberAnimation {
            target: spring
            property: "elapsed"
            from: 0
            to: spring.duration
            duration: spring.duration
        }
    }
}
