import QtQuick
import Velmo

// An explanation card of the welcome and security pages: the symbol, then
// the title over the detail, on the classic panel.
ClassicPanel {
    id: card

    property string symbol
    property string title
    property string detail

    objectName: "explanation-" + title
    cornerRadius: 12
    height: row.implicitHeight + 26

    Row {
        id: row
        x: 13
        y: 13
        width: card.width - 26
        spacing: 12
        SymbolIcon {
            width: 24
            name: card.symbol
            size: 15
            color: AppTheme.accentBright
        }
        Column {
            width: row.width - 36
            spacing: 3
            Text {
                width: parent.width
                text: card.title
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(12.5)
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                text: card.detail
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(11.5)
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
            }
        }
    }
}
