import QtQuick
import Velmo

// The brand block at the top of the sidebar: the icon tile, the name and
// the tagline, which shrinks a little before it is cut. No version here.
Item {
    id: brand

    property real topPadding: 0

    implicitHeight: topPadding + 40
    Accessible.role: Accessible.StaticText
    Accessible.name: "Velmo"

    VelmoIconTile {
        id: tile
        y: brand.topPadding
        size: 40
    }
    Column {
        x: tile.width + 10
        width: brand.width - x
        anchors.verticalCenter: tile.verticalCenter
        spacing: 1
        ShellLabel {
            width: parent.width
            text: "Velmo"
            size: 13.5
            font.weight: Font.DemiBold
        }
        ShellLabel {
            objectName: "tagline"
            width: parent.width
            text: qsTr("Configure once, sync everywhere.")
            size: 8.5
            font.weight: Font.Medium
            color: AppTheme.secondaryText
            fontSizeMode: Text.HorizontalFit
            minimumPointSize: VelmoMetrics.points(8.5 * 0.78)
        }
    }
}
