import QtQuick
import Velmo

// A labelled state in the client inspector: the label, the value in its
// colour with a dot, and the sentence that explains it.
Column {
    id: stateRow

    property string label
    property string value
    property string detail
    property color color: AppTheme.secondaryText

    padding: 11
    spacing: 4
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + value

    Row {
        width: stateRow.width - 2 * stateRow.padding
        spacing: 8
        Text {
            text: stateRow.label
            font.pointSize: VelmoMetrics.points(11.5)
            color: AppTheme.secondaryText
        }
        StatusText {
            objectName: "stateValue"
            text: stateRow.value
            color: stateRow.color
            emphasized: true
        }
    }
    Text {
        objectName: "stateDetail"
        width: stateRow.width - 2 * stateRow.padding
        text: stateRow.detail
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pointSize: VelmoMetrics.points(11)
        color: AppTheme.secondaryText
    }
}
