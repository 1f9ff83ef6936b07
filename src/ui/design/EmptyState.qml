import QtQuick
import Velmo

// What a list or feed shows when it has nothing: a symbol, a title, a
// sentence and, as children, the buttons below them, centred in at least
// `minimumHeight`. With `fades` it fades in and out as `shown` turns.
FadeArea {
    id: empty

    property string symbol
    property real symbolSize: 28
    property color symbolColor: AppTheme.secondaryText
    property string title
    property string detail
    fades: false
    default property alias buttons: buttonRow.data

    // Metrics, from the Part that names the list.
    property real titleSize: 14
    property real detailSize: 11
    property real detailWidth: 400
    property int maximumDetailLines: 0
    property real minimumHeight: 320
    property real symbolGap: 12
    property real titleGap: 4

    implicitHeight: Math.max(minimumHeight, column.implicitHeight)

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width
        spacing: empty.symbolGap

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: empty.symbol
            size: empty.symbolSize
            color: empty.symbolColor
        }
        Column {
            width: parent.width
            spacing: empty.titleGap
            Text {
                objectName: "emptyTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: empty.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: empty.titleSize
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
                maximumLineCount: empty.maximumDetailLines > 0 ? empty.maximumDetailLines : 1000
                elide: Text.ElideRight
                font.pixelSize: empty.detailSize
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
