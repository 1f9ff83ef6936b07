import QtQuick
import Velmo

// A catalog skill's star count, as the catalog writes it.
Row {
    id: badge

    property string label

    spacing: 4
    Accessible.role: Accessible.StaticText
    Accessible.name: label + qsTr(" stars on MCP Market")

    SymbolIcon {
        anchors.verticalCenter: parent.verticalCenter
        name: "star.fill"
        size: 9.5
        color: AppTheme.secondaryText
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: badge.label
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.Medium
        color: AppTheme.secondaryText
        maximumLineCount: 1
        HoverHandler { id: hover }
        ThemedToolTip {
            shown: hover.hovered
            text: badge.label + qsTr(" stars on MCP Market")
        }
    }
}
