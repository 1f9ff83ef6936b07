import QtQuick
import Velmo

// One place in the toast column: its toast slides in from the trailing
// edge (`enterDistance` away) while fading in and growing from 0.97 about
// its top trailing corner, on `motion`; it leaves sliding up towards the
// top edge (`leaveDistance` away) while fading out, on `leaveMotion`. At
// once under reduced motion.
Item {
    id: slot

    property bool active
    property bool reduceMotion
    property motionPreset motion: VelmoMotion.standard
    property motionPreset leaveMotion: motion
    property real enterDistance
    property real leaveDistance
    default property alias toast: holder.data

    readonly property Item content: holder.children.length > 0 ? holder.children[0] : null

    implicitWidth: content ? content.implicitWidth : 0
    implicitHeight: active && content ? content.implicitHeight : 0
    visible: active || leaving.running

    Item {
        id: holder
        objectName: "toastHolder"
        width: slot.implicitWidth
        height: slot.content ? slot.content.implicitHeight : 0
        opacity: 0
        transformOrigin: Item.TopRight
        transform: Translate {
            id: shift
        }
    }

    // Where the toast rests, shown or not.
    function rest() {
        shift.x = 0
        shift.y = 0
        holder.scale = 1
        holder.opacity = active ? 1 : 0
    }
    Component.onCompleted: rest()
    onActiveChanged: {
        entering.stop()
        leaving.stop()
        if (reduceMotion) {
            rest()
        } else if (active) {
            shift.y = 0
            entering.start()
        } else {
            leaving.start()
        }
    }
    ParallelAnimation {
        id: entering
        PresetAnimation { preset: slot.motion; target: shift; property: "x"; from: slot.enterDistance; to: 0 }
        PresetAnimation { preset: slot.motion; target: holder; property: "opacity"; from: 0; to: 1 }
        PresetAnimation { preset: slot.motion; target: holder; property: "scale"; from: 0.97; to: 1 }
    }
    ParallelAnimation {
        id: leaving
        PresetAnimation { preset: slot.leaveMotion; target: shift; property: "y"; from: 0; to: -slot.leaveDistance }
        PresetAnimation { preset: slot.leaveMotion; target: holder; property: "opacity"; to: 0 }
    }
}
