import QtQuick
import Velmo

// An animation on the "inspector" motion preset.
NumberAnimation {
    duration: VelmoMotion.inspector.duration
    easing.type: Easing.Bezier
    easing.bezierCurve: VelmoMotion.inspector.bezierCurve
}
