import QtQuick
import Velmo

// One row of the import choice: title and detail, then a switch; 56 tall
// with a divider along its bottom edge.
Item {
    id: row

    property string title
    property string detail
    property bool checked
    signal toggled(bool on)

    width: parent ? parent.width : 0
    height: 56

    Column {
        anchors.left: parent.left
        anchors.leftMargin: 13
        anchors.right: toggle.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        Text {
            width: parent.width
            text: row.title
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: AppTheme.primaryText
            elide: Text.ElideRight
        }
        Text {
            objectName: "toggleDetail"
            width: parent.width
            text: row.detail
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(10.5)
            color: AppTheme.secondaryText
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
    ThemedSwitch {
        id: toggle
        trackWidth: 32
        trackHeight: 18
        onColor: AppTheme.interactive
        objectName: "toggle-" + row.title
        anchors.right: parent.right
        anchors.rightMargin: 13
        anchors.verticalCenter: parent.verticalCenter
        title: row.title
        checked: row.checked
        onToggled: row.toggled(checked)
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppTheme.border
    }
}
