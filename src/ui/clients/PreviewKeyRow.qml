import QtQuick
import Velmo

// A key the deployment needs, on its inset line: its name, an optional
// note, and the buttons given as the row's children.
Rectangle {
    id: keyRow

    property string name
    property string note
    property bool codex: false
    default property alias buttons: buttonRow.data

    height: codex ? 34 : 38
    radius: codex ? 9 : 10
    color: AppTheme.inset
    border.width: 1
    border.color: AppTheme.border

    Row {
        anchors.left: parent.left
        anchors.leftMargin: keyRow.codex ? 10 : 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Text {
            objectName: "keyName"
            anchors.verticalCenter: parent.verticalCenter
            text: keyRow.name
            textFormat: Text.PlainText
            font.family: SystemStyle.monospaceFamily
            font.pointSize: VelmoMetrics.points(10)
            font.weight: Font.Medium
            color: AppTheme.primaryText
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
            text: keyRow.note
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(9.5)
            color: AppTheme.warning
        }
    }
    Row {
        id: buttonRow
        anchors.right: parent.right
        anchors.rightMargin: keyRow.codex ? 10 : 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
    }
}
