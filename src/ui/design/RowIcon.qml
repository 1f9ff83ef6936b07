import QtQuick
import Velmo

// The square symbol tile at the leading edge of a row or inspector header;
// every measure follows from `size`.
Item {
    id: tile

    property string symbol
    property bool active: true
    property real size: 30

    width: size
    height: size

    Rectangle {
        anchors.fill: parent
        radius: tile.size * 0.28
        color: AppTheme.fillHover
        border.width: 1
        border.color: AppTheme.hairline
    }
    SymbolIcon {
        anchors.centerIn: parent
        name: tile.symbol
        size: tile.size * 0.42
        color: tile.active ? AppTheme.primaryText : AppTheme.tertiaryText
    }
}
