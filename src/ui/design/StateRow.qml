import QtQuick
import Velmo

// A label with a state: a dot and the state's name in its colour, and the
// sentence that explains it, never cut; a divider along its bottom edge.
Item {
    id: row

    property string label
    property string value
    property string detail
    property color color: AppTheme.secondaryText

    // Metrics, from the Part that names the row.
    property real inset: 11
    property real labelWidth: 74
    property real labelSize: 11.5
    property real valueSize: 11.5
    property real detailSize: 11

    width: parent ? parent.width : 0
    implicitHeight: Math.max(labelText.implicitHeight + 1, stateColumn.implicitHeight) + 20
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ", " + value + ". " + detail

    Text {
        id: labelText
        x: row.inset
        y: 11
        width: row.labelWidth
        text: row.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pointSize: VelmoMetrics.points(row.labelSize)
        color: AppTheme.secondaryText
    }
    Column {
        id: stateColumn
        x: row.inset + row.labelWidth + 10
        y: 10
        width: row.width - x - row.inset
        spacing: 3
        StatusText {
            textObjectName: "stateValue"
            width: parent.width
            text: row.value
            color: row.color
            emphasized: true
            size: row.valueSize
            weight: Font.DemiBold
        }
        Text {
            objectName: "stateDetail"
            width: parent.width
            text: row.detail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pointSize: VelmoMetrics.points(row.detailSize)
            color: AppTheme.secondaryText
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppTheme.border
    }
}
