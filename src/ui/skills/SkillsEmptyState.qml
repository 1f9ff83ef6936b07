import QtQuick
import Velmo

// What a mode's list shows when it has no rows: a symbol, a title, a
// sentence and, as children, the buttons below them.
Item {
    id: empty

    property string symbol
    property string title
    property string detail
    property real detailWidth: 400
    default property alias buttons: buttonRow.data

    implicitHeight: Math.max(320, column.implicitHeight)

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width
        spacing: 12

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: empty.symbol
            size: 28
            color: AppTheme.secondaryText
        }
        Column {
            width: parent.width
            spacing: 4
            Text {
                objectName: "emptyTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: empty.title
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, empty.detailWidth)
                horizontalAlignment: Text.AlignHCenter
                text: empty.detail
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pixelSize: 11
                color: AppTheme.secondaryText
            }
        }
        Row {
            id: buttonRow
            anchors.horizontalCenter: parent.horizontalCenter
            visible: children.length > 0
            spacing: 8
        }
    }
}
