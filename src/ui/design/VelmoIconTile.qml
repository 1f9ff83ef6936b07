import QtQuick
import Velmo

// The app-icon tile: the mark on a light rounded square with a top sheen, a
// hairline and a drop shadow.
Item {
    id: tile

    property real size: 40
    property bool animated: false

    width: size
    height: size
    Accessible.ignored: true

    SoftShadow {
        blurRadius: Math.max(0.12 * tile.size, 4)
        offsetY: Math.max(0.05 * tile.size, 2)
        shapeRadius: 0.3 * tile.size
        color: Qt.rgba(AppTheme.buttonShadow.r, AppTheme.buttonShadow.g, AppTheme.buttonShadow.b,
                       AppTheme.buttonShadow.a * 0.42)
    }
    Rectangle {
        anchors.fill: parent
        radius: 0.3 * tile.size
        color: AppTheme.buttonProminentFill
    }
    Rectangle {
        anchors.fill: parent
        radius: 0.3 * tile.size
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(1, 1, 1, 0.42) }
            GradientStop { position: 1.0; color: Qt.rgba(1, 1, 1, 0) }
        }
    }
    VelmoMark {
        anchors.centerIn: parent
        size: 0.68 * tile.size
        animated: tile.animated
    }
    Rectangle {
        anchors.fill: parent
        radius: 0.3 * tile.size
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.14)
    }
}
