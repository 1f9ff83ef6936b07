import QtQuick
import QtQuick.Layouts
import Velmo

// A line of the project attach preview: what the attach would change.
Item {
    id: line

    property string label
    property string value

    width: parent ? parent.width : 0
    implicitHeight: Math.max(38, content.implicitHeight + 16)

    RowLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 11
        anchors.rightMargin: 11
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        Text {
            Layout.preferredWidth: 86
            text: line.label
            font.pointSize: VelmoMetrics.points(10.8)
            color: AppTheme.secondaryText
        }
        Text {
            objectName: "previewValue-" + line.label
            Layout.fillWidth: true
            text: line.value
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pointSize: VelmoMetrics.points(11.2)
            font.weight: Font.Medium
            color: AppTheme.primaryText
        }
    }
}
