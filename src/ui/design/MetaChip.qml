import QtQuick
import Velmo

// A neutral capsule with an optional symbol and a short piece of metadata.
Rectangle {
    id: chip

    property string text
    property string symbol

    implicitWidth: row.implicitWidth + 16
    implicitHeight: 22
    radius: height / 2
    color: AppTheme.fillSubtle
    border.width: 1
    border.color: AppTheme.hairline

    Row {
        id: row
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5
        SymbolIcon {
            visible: chip.symbol !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: chip.symbol
            size: 9.5
            color: AppTheme.secondaryText
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.Medium
            color: AppTheme.secondaryText
        }
    }
}
