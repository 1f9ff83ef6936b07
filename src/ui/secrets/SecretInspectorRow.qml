import QtQuick
import QtQuick.Layouts
import Velmo

// A label and value line of an inspector group, with its bottom divider.
Item {
    id: line

    property string label
    property string value
    property bool monospaced: false

    width: parent ? parent.width : 0
    implicitHeight: Math.max(38, content.implicitHeight + 20)
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + value

    RowLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 11
        anchors.rightMargin: 11
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        Text {
            Layout.preferredWidth: 82
            Layout.alignment: Qt.AlignTop
            text: line.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pointSize: VelmoMetrics.points(10.8)
            color: AppTheme.secondaryText
        }
        Text {
            objectName: "inspectorValue-" + line.label
            Layout.fillWidth: true
            text: line.value
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            maximumLineCount: 3
            elide: Text.ElideRight
            font.pointSize: VelmoMetrics.points(11.8)
            font.weight: Font.Medium
            font.family: line.monospaced ? SystemStyle.monospaceFamily : Qt.application.font.family
            color: AppTheme.primaryText
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppTheme.border
    }
}
