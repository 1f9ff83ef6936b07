import QtQuick
import Velmo

// A part of a view that comes and goes: while `shown` it is as tall as its
// content, otherwise nothing, and between them the content fades and
// slides in from the top edge, clipped, on `motion` (a 0.16 s ease-out
// unless the caller times it); under reduced motion it jumps, unless the
// caller says otherwise. At rest nothing runs.
Item {
    id: reveal

    property bool shown: true
    property motionPreset motion: VelmoMotion.easeOut(160)
    // False for a part whose motion runs whatever the reduced-motion setting.
    property bool followsReducedMotion: true
    default property alias content: body.data
    property alias spacing: body.spacing
    property alias topPadding: body.topPadding
    property alias contentObjectName: body.objectName
    readonly property real contentImplicitWidth: body.implicitWidth

    // 1 while shown, 0 while hidden, and between them while it moves.
    property real progress: shown ? 1 : 0
    Behavior on progress {
        enabled: !(reveal.followsReducedMotion && VelmoMotion.reduceMotion)
        PresetAnimation { preset: reveal.motion }
    }

    width: parent ? parent.width : implicitWidth
    implicitWidth: body.implicitWidth
    implicitHeight: body.implicitHeight * progress
    height: implicitHeight
    clip: progress < 1
    visible: progress > 0

    Column {
        id: body
        y: -8 * (1 - reveal.progress)
        width: parent.width
        opacity: reveal.progress
    }
}
