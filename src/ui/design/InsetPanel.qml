import QtQuick
import Velmo

// The recessed surface of fields, toggles and metadata blocks: a faint fill
// and a hairline inside the edge; no material, no shadow.
Item {
    id: panel

    property real cornerRadius: 9
    default property alias content: holder.data

    // Sized by its one content item's natural size, unless laid out.
    implicitWidth: holder.children.length > 0 ? holder.children[0].implicitWidth : 0
    implicitHeight: holder.children.length > 0 ? holder.children[0].implicitHeight : 0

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
