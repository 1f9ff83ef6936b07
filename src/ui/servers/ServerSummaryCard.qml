import QtQuick
import Velmo

// The inspector's card of the shown server: its symbol, name and category,
// its purpose, and the action area its origin calls for.
InsetPanel {
    id: card

    required property ServerInspectorViewModel inspector

    width: parent ? parent.width : 0
    cornerRadius: 12
    implicitHeight: column.implicitHeight + 28

    Column {
        id: column
        x: 14
        y: 14
        width: card.width - 28
        spacing: 12

        Row {
            width: parent.width
            spacing: 12
            RowIcon {
                symbol: card.inspector.summaryIcon
                active: card.inspector.isActive
                size: 46
            }
            Column {
                width: parent.width - 46 - 12
                spacing: 4
                Text {
                    objectName: "inspectorName"
                    width: parent.width
                    text: card.inspector.name
                    textFormat: Text.PlainText
                    // A name breaks between words, or is cut at its end.
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pointSize: VelmoMetrics.points(15)
                    font.weight: Font.DemiBold
                    color: AppTheme.primaryText
                }
                Text {
                    objectName: "inspectorCategory"
                    width: parent.width
                    text: card.inspector.category
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pointSize: VelmoMetrics.points(11.5)
                    color: AppTheme.secondaryText
                }
            }
        }
        Text {
            objectName: "inspectorPurpose"
            width: parent.width
            text: card.inspector.purpose
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pointSize: VelmoMetrics.points(11.5)
            color: AppTheme.secondaryText
        }
        ServerActionArea {
            width: parent.width
            inspector: card.inspector
        }
    }
}
