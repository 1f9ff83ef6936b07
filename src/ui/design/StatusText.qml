import QtQuick
import Velmo

// A coloured dot and a short status word.
Row {
    id: status

    property string text
    property color color: AppTheme.secondaryText
    property bool emphasized: false
    property real size: 11.5
    property int weight: Font.Normal
    property string textObjectName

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
        objectName: status.textObjectName
        anchors.verticalCenter: parent.verticalCenter
        text: status.text
        textFormat: Text.PlainText
        font.pointSize: VelmoMetrics.points(status.size)
        font.weight: status.weight
        color: status.emphasized ? status.color : AppTheme.secondaryText
        Accessible.ignored: true
    }
}
