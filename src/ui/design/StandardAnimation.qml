import QtQuick
import Velmo

// An animation on the "standard" motion preset.
NumberAnimation {
    duration: VelmoMotion.standard.duration
    easing.type: Easing.Bezier
    easing.bezierCurve: VelmoMotion.standard.bezierCurve
}
