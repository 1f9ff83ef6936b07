import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Velmo

// The toolbar's capsule control: its content in a row with 7 between
// items, 11 of padding either side, 30 high, over a hover-filled capsule
// with a hairline; the whole capsule takes the clicks. `help` is its
// tooltip and accessibility label.
T.AbstractButton {
    id: capsule

    property string help
    default property alias content: row.data

    implicitWidth: row.implicitWidth + 22
    implicitHeight: 30
    opacity: enabled ? 1 : 0.42
    Accessible.description: help
    Basic.ToolTip.visible: hovered && help !== ""
    Basic.ToolTip.text: help
    Basic.ToolTip.delay: 600

    background: Rectangle {
        radius: height / 2
        color: AppTheme.fillHover
        border.width: 1
        border.color: AppTheme.border
    }
    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 7
        }
    }
}
