import QtQuick
import Velmo

// A label and its value in an inspector group, a border along its bottom.
Item {
    id: row

    property string label
    property string value
    property bool monospaced: false

    width: parent ? parent.width : 0
    implicitHeight: Math.max(38, valueText.implicitHeight + 20)

    Text {
        id: labelText
        x: 11
        width: 86
        y: 10
        text: row.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pointSize: VelmoMetrics.points(10.8)
        color: AppTheme.secondaryText
    }
    Text {
        id: valueText
        objectName: "rowValue"
        anchors.left: labelText.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 11
        anchors.baseline: labelText.baseline
        text: row.value
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 4
        elide: Text.ElideRight
        font.pointSize: VelmoMetrics.points(11.8)
        font.weight: Font.Medium
        font.family: row.monospaced ? SystemStyle.monospaceFamily : Qt.application.font.family
        color: AppTheme.primaryText
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppTheme.border
    }
}
