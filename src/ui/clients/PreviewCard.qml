import QtQuick
import Velmo

// A titled card of summary rows of a deployment preview sheet: on the soft
// panel, or tinted in the warning colour for what needs attention. Extra
// children (buttons) follow the rows.
Column {
    id: card

    property string title
    property var rows: []
    property bool warning: false
    default property alias extra: extraColumn.data

    spacing: 9

    PreviewSectionTitle { text: card.title }
    Item {
        width: parent.width
        height: body.implicitHeight
        SoftPanel {
            anchors.fill: parent
            visible: !card.warning
            cornerRadius: 14
        }
        Rectangle {
            anchors.fill: parent
            visible: card.warning
            radius: 14
            color: Qt.rgba(AppTheme.warning.r, AppTheme.warning.g, AppTheme.warning.b, 0.08)
            border.width: 1
            border.color: Qt.rgba(AppTheme.warning.r, AppTheme.warning.g, AppTheme.warning.b, 0.22)
        }
        Column {
            id: body
            width: parent.width
            Repeater {
                model: card.rows
                PreviewSummaryRow {
                    required property var modelData
                    width: body.width
                    row: modelData
                }
            }
            Column {
                id: extraColumn
                width: parent.width
                bottomPadding: children.length > 0 && children[0].visible ? 12 : 0
            }
        }
    }
}
