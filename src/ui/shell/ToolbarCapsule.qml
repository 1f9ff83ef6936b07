import QtQuick
import QtQuick.Templates as T
import Velmo

// The toolbar's capsule control: its content in a row with 7 between
// items, 11 of padding either side, 30 high, over a hover-filled capsule
// with a hairline; the whole capsule takes the clicks. `help` is its
// tooltip and accessibility label. Keyboard focus shows the focus ring.
T.AbstractButton {
    id: capsule

    property string help
    default property alias content: row.data

    implicitWidth: row.implicitWidth + 22
    implicitHeight: 30
    opacity: enabled ? 1 : 0.42
    Accessible.name: help
    Accessible.description: help
    ThemedToolTip {
        parent: capsule
        shown: capsule.hovered
        text: capsule.help
    }

    background: Rectangle {
        radius: height / 2
        color: AppTheme.fillHover
        border.width: 1
        border.color: AppTheme.border
        FocusRing {
            shown: capsule.visualFocus
            controlRadius: height / 2
        }
    }
    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 7
        }
    }
}
