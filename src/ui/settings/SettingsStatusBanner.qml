import QtQuick
import Velmo

// A notice or an error above the settings groups, in its colour.
Rectangle {
    id: banner

    property string text
    property string symbol
    property color tint: AppTheme.healthy

    implicitHeight: Math.max(38, label.implicitHeight + 16)
    radius: 8
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.09)
    border.width: 1
    border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.2)
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Row {
        x: 12
        width: parent.width - 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 7
        SymbolIcon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            name: banner.symbol
            size: 11.5
            color: banner.tint
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - icon.width - 7
            text: banner.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pointSize: VelmoMetrics.points(11.5)
            font.weight: Font.Medium
            color: banner.tint
        }
    }
}
