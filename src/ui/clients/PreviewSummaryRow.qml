import QtQuick
import Velmo

// One row of a summary card of a deployment preview sheet: a symbol in its
// colour, the title and the detail below it, wrapped as far as it needs.
// `row` is {symbol, tone, title, detail}.
Item {
    id: summaryRow

    property var row

    implicitHeight: Math.max(20, texts.implicitHeight) + 22
    Accessible.role: Accessible.StaticText
    Accessible.name: row.title + ". " + row.detail

    ToneInk { id: ink; tone: summaryRow.row.tone }

    Item {
        id: symbolBox
        x: 14
        y: 11
        width: 20
        height: 20
        SymbolIcon { anchors.centerIn: parent; name: summaryRow.row.symbol; size: 12; color: ink.color }
    }
    Column {
        id: texts
        anchors.left: symbolBox.right
        anchors.leftMargin: 11
        anchors.right: parent.right
        anchors.rightMargin: 22
        y: 11
        spacing: 2
        Text {
            objectName: "summaryTitle"
            width: parent.width
            text: summaryRow.row.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pointSize: VelmoMetrics.points(11.5)
            font.weight: Font.DemiBold
            color: AppTheme.primaryText
        }
        Text {
            objectName: "summaryDetail"
            width: parent.width
            visible: text !== ""
            text: summaryRow.row.detail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pointSize: VelmoMetrics.points(10.5)
            color: AppTheme.secondaryText
        }
    }
}
