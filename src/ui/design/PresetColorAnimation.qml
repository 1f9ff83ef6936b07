import QtQuick
import Velmo

// A colour animation on any motion preset, a shared one or a screen's own
// ease-out (VelmoMotion.easeOut).
ColorAnimation {
    property motionPreset preset: VelmoMotion.standard
    duration: preset.duration
    easing.type: Easing.Bezier
    easing.bezierCurve: preset.bezierCurve
}
