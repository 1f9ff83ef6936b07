import QtQuick
import Velmo

// The status dot and word inside a tinted capsule, 22 points tall, both
// in the tint.
Rectangle {
    id: pill

    property string text
    property color tint: AppTheme.secondaryText

    implicitWidth: row.implicitWidth + 18
    implicitHeight: 22
    radius: height / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.12 * tint.a)
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Row {
        id: row
        x: 9
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Rectangle {
            objectName: "pillDot"
            width: 6
            height: 6
            radius: 3
            anchors.verticalCenter: parent.verticalCenter
            color: pill.tint
        }
        Text {
            objectName: "pillWord"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.text
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: pill.tint
        }
    }
}
