import QtQuick
import Velmo

// A group of the import choice: its title in capitals over its rows on the
// classic panel.
Column {
    id: group

    property string title
    default property alias rows: rowColumn.data

    spacing: 7

    Text {
        text: group.title.toUpperCase()
        textFormat: Text.PlainText
        font.pointSize: VelmoMetrics.points(9.5)
        font.weight: Font.DemiBold
        font.letterSpacing: 0.6
        color: AppTheme.secondaryText
    }
    ClassicPanel {
        id: panel
        cornerRadius: 12
        width: group.width
        height: rowColumn.implicitHeight
        Column {
            id: rowColumn
            width: panel.width
        }
    }
}
