import QtQuick
import Velmo

// The frosted card: a tint, the decorated content, a sheen on the top half,
// a gradient edge and two soft shadows; stronger fill and deeper shadow when
// selected. The content is the panel's children.
Item {
    id: panel

    property real cornerRadius: 16
    property bool selected: false
    default property alias content: holder.data

    // Sized by its one content item's natural size, unless laid out.
    implicitWidth: holder.children.length > 0 ? holder.children[0].implicitWidth : 0
    implicitHeight: holder.children.length > 0 ? holder.children[0].implicitHeight : 0

    SoftShadow {
        blurRadius: panel.selected ? 22 : 16
        offsetY: 9
        shapeRadius: panel.cornerRadius
        color: Qt.rgba(0, 0, 0, panel.selected ? 0.16 : 0.10)
    }
    SoftShadow {
        blurRadius: 3
        offsetY: 1
        shapeRadius: panel.cornerRadius
        color: Qt.rgba(0, 0, 0, 0.05)
    }
    Rectangle {
        anchors.fill: parent
        radius: panel.cornerRadius
        color: panel.selected ? AppTheme.fillStrong : AppTheme.glassTint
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
    // The sheen and the edge take no clicks: the content under them does.
    Rectangle {
        anchors.fill: parent
        radius: panel.cornerRadius
        gradient: Gradient {
            GradientStop { position: 0.0; color: AppTheme.glassSheen }
            GradientStop { position: 0.5; color: "transparent" }
        }
    }
    GradientEdge {
        anchors.fill: parent
        radius: panel.cornerRadius
    }
}
