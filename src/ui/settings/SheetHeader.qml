import QtQuick
import QtQuick.Layouts
import Velmo

// The head of the support and legal sheets: the symbol on its tile, the
// title and subtitle, and whatever the sheet puts at the trailing end.
Item {
    id: head

    property string symbol
    property string title
    property string subtitle
    property real symbolSize: 19
    default property alias trailing: trailingRow.data

    implicitHeight: 70

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        spacing: 12

        Rectangle {
            Layout.preferredWidth: 38
            Layout.preferredHeight: 38
            radius: 10
            color: AppTheme.fillSubtle
            SymbolIcon {
                anchors.centerIn: parent
                name: head.symbol
                size: head.symbolSize
                font.weight: Font.DemiBold
                color: AppTheme.accentBright
            }
        }
        Column {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "sheetTitle"
                width: parent.width
                text: head.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                text: head.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pointSize: VelmoMetrics.points(10.5)
                color: AppTheme.secondaryText
            }
        }
        Row {
            id: trailingRow
            spacing: 8
        }
    }
}
