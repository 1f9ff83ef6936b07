import QtQuick
import Velmo

// A feed with nothing to list: a symbol, a title and a short body, centred
// in at least 300 points.
Item {
    id: empty

    property string symbol
    property real symbolSize: 28
    property color symbolColor: AppTheme.secondaryText
    property string title
    property real titleSize: 13.5
    property string body
    property real bodySize: 11.5
    property real bodyWidth: 420

    implicitHeight: Math.max(300, column.implicitHeight)
    opacity: visible ? 1 : 0
    Behavior on opacity {
        enabled: !VelmoMotion.reduceMotion
        NumberAnimation { duration: VelmoMotion.standard.duration }
    }

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(empty.bodyWidth, empty.width)
        spacing: 8
        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: empty.symbol
            size: empty.symbolSize
            color: empty.symbolColor
        }
        OverviewText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: empty.title
            size: empty.titleSize
            font.weight: Font.DemiBold
        }
        OverviewText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: empty.body
            size: empty.bodySize
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
            maximumLineCount: 4
        }
    }
}
