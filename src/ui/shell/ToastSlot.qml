import QtQuick
import Velmo

// One place in the toast column: its toast rises into place while fading
// in and growing from 0.97, and sinks away while fading out. At once under
// reduced motion.
Item {
    id: slot

    property bool active
    property bool reduceMotion
    default property alias toast: holder.data

    readonly property Item content: holder.children.length > 0 ? holder.children[0] : null

    implicitWidth: content ? content.implicitWidth : 0
    implicitHeight: active && content ? content.implicitHeight : 0
    visible: active || leaving.running

    Item {
        id: holder
        width: slot.implicitWidth
        height: slot.content ? slot.content.implicitHeight : 0
        opacity: slot.active ? 1 : 0
        scale: slot.active ? 1 : 0.97
        transformOrigin: Item.Bottom
        transform: Translate {
            id: shift
            x: 0
            y: 0
        }
        Behavior on opacity {
            enabled: !slot.reduceMotion
            StandardAnimation {}
        }
        Behavior on scale {
            enabled: !slot.reduceMotion
            StandardAnimation {}
        }
    }

    onActiveChanged: {
        if (reduceMotion) return
        if (active) {
            shift.y = 0
            entering.restart()
        } else {
            leaving.restart()
        }
    }
    StandardAnimation {
        id: entering
        target: shift
        property: "y"
        from: 12
        to: 0
    }
    StandardAnimation {
        id: leaving
        target: shift
        property: "y"
        from: 0
        to: 16
    }
}
