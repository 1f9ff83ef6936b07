import QtQuick
import Velmo

// Whether a shortcut always works or only in context, in its colour.
Rectangle {
    id: badge

    property string text
    property color tint: AppTheme.secondaryText

    implicitWidth: row.implicitWidth + 16
    implicitHeight: 22
    radius: height / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.11)

    Row {
        id: row
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 6
            height: 6
            radius: 3
            color: badge.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: badge.text
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(10.8)
            font.weight: Font.DemiBold
            color: badge.tint
        }
    }
}
