import QtQuick
import Velmo

// A coloured dot and a short status word.
Row {
    id: status

    property string text
    property color color: AppTheme.secondaryText
    property bool emphasized: false

    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Status: ") + text

    Rectangle {
        width: 6
        height: 6
        radius: 3
        anchors.verticalCenter: parent.verticalCenter
        color: status.color
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: status.text
        textFormat: Text.PlainText
        font.pointSize: VelmoMetrics.points(11.5)
        color: status.emphasized ? status.color : AppTheme.secondaryText
        Accessible.ignored: true
    }
}
