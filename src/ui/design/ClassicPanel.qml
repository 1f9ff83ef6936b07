import QtQuick
import Velmo

// The raised glassy card around a block of content: a tint, the frosted
// fill, the content itself, a sheen fading from the top edge to the
// middle, a 1-point border inside the edge and a soft shadow, all on one
// rounded outline of `cornerRadius` (no default: every caller chooses).
// It adds no padding and never changes the size of its content; the
// colours follow the appearance as they are drawn.
Item {
    id: panel

    required property real cornerRadius
    default property alias content: holder.data

    // Sized by its one content item's natural size, unless laid out.
    implicitWidth: holder.children.length > 0 ? holder.children[0].implicitWidth : 0
    implicitHeight: holder.children.length > 0 ? holder.children[0].implicitHeight : 0

    SoftShadow {
        blurRadius: 10
        offsetY: 5
        shapeRadius: panel.cornerRadius
        color: Qt.rgba(0, 0, 0, 0.06)
    }
    Rectangle {
        objectName: "classicPanelTint"
        anchors.fill: parent
        radius: panel.cornerRadius
        color: AppTheme.glassTint
    }
    Rectangle {
        anchors.fill: parent
        radius: panel.cornerRadius
        color: SystemStyle.ultraThinMaterial
    }
    Item {
        id: holder
        anchors.fill: parent
    }
    // The sheen and the border take no clicks: the content under them does.
    Rectangle {
        objectName: "classicPanelSheen"
        anchors.fill: parent
        radius: panel.cornerRadius
        gradient: Gradient {
            GradientStop { position: 0.0; color: AppTheme.glassSheen }
            GradientStop { position: 0.5; color: "transparent" }
        }
    }
    Rectangle {
        objectName: "classicPanelBorder"
        anchors.fill: parent
        radius: panel.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: AppTheme.border
    }
}
