import QtQuick
import Velmo

// An animation on the "quick" motion preset.
NumberAnimation {
    duration: VelmoMotion.quick.duration
    easing.type: Easing.Bezier
    easing.bezierCurve: VelmoMotion.quick.bezierCurve
}
