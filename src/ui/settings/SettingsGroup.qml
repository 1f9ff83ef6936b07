import QtQuick
import Velmo

// A titled group of the settings page: the heading above a panel holding
// the rows, stacked without gaps, on the classic panel.
Column {
    id: group

    property string title
    default property alias rows: rowColumn.data

    spacing: 8

    Text {
        visible: group.title !== ""
        text: group.title
        textFormat: Text.PlainText
        font.pointSize: VelmoMetrics.points(11.5)
        font.weight: Font.DemiBold
        color: AppTheme.secondaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    ClassicPanel {
        width: group.width
        height: rowColumn.implicitHeight
        cornerRadius: 12
        Column {
            id: rowColumn
            width: group.width
        }
    }
}
