import QtQuick
import Velmo

// The panel behind every pop-up menu and tooltip: the regular material
// made opaque, so nothing of the window shows through the items, with a
// hairline border. There is no backdrop blur to keep a translucent panel
// legible over text.
Rectangle {
    readonly property color material: SystemStyle.regularMaterial

    radius: 10
    color: Qt.rgba(material.r, material.g, material.b, 1)
    border.width: 1
    border.color: AppTheme.border
}
