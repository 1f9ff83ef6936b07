import QtQuick
import Velmo

// A label and its value on one row of an inspector group; the labels of a
// group share one 74-point column.
Item {
    id: row

    property string label
    property string value
    property bool monospaced: false

    width: parent ? parent.width : 0
    implicitHeight: Math.max(36, valueText.implicitHeight + 16)
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ", " + value

    Text {
        id: labelText
        x: 11
        width: 74
        anchors.baseline: valueText.baseline
        text: row.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pointSize: VelmoMetrics.points(11.5)
        color: AppTheme.secondaryText
    }
    Text {
        id: valueText
        objectName: "rowValue"
        x: 11 + 74 + 10
        width: row.width - x - 11
        anchors.verticalCenter: parent.verticalCenter
        text: row.value
        textFormat: Text.PlainText
        wrapMode: Text.WrapAnywhere
        maximumLineCount: 2
        elide: Text.ElideRight
        font.pointSize: VelmoMetrics.points(11.5)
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
