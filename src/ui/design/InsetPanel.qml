import QtQuick
import Velmo

// The recessed surface of fields, toggles and metadata blocks: a faint fill
// and a hairline inside the edge; no material, no shadow.
Item {
    id: panel

    property real cornerRadius: 9
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Rectangle {
        anchors.fill: parent
        radius: panel.cornerRadius
        color: AppTheme.inset
    }
    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        anchors.fill: parent
        radius: panel.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: AppTheme.hairline
    }
}
