import QtQuick
import Velmo

// An animation on the "confirmation" motion preset.
NumberAnimation {
    duration: VelmoMotion.confirmation.duration
    easing.type: Easing.Bezier
    easing.bezierCurve: VelmoMotion.confirmation.bezierCurve
}
