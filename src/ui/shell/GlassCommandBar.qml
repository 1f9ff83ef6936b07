import QtQuick
import Velmo

// The glass both forms of the command bar stand on: a tinted fill, the
// translucent material, the content, and a highlight drawn inside the
// edge; the whole casts a soft shadow below. Without a backdrop blur the
// page under the bar would show through its text, so the material stands
// on the thicker one, made opaque. The content is its children.
Item {
    id: glass

    property real cornerRadius: 23
    default property alias content: holder.data

    SoftShadow {
        blurRadius: 26
        offsetY: 14
        shapeRadius: glass.cornerRadius
        color: Qt.rgba(0, 0, 0, 0.22)
    }
    Rectangle {
        anchors.fill: parent
        radius: glass.cornerRadius
        color: Qt.rgba(SystemStyle.regularMaterial.r, SystemStyle.regularMaterial.g, SystemStyle.regularMaterial.b, 1)
    }
    Rectangle {
        anchors.fill: parent
        radius: glass.cornerRadius
        color: AppTheme.glassFill
    }
    Rectangle {
        anchors.fill: parent
        radius: glass.cornerRadius
        color: SystemStyle.ultraThinMaterial
    }
    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        anchors.fill: parent
        radius: glass.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: AppTheme.glassHighlight
    }
}
