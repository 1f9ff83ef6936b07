import QtQuick
import QtQuick.Layouts
import Velmo

// The frame both skill rows share: a symbol tile, the name above the
// summary, a flexible gap and the trailing items, on the shared row
// background. A click anywhere but on a trailing button selects the row.
Item {
    id: row

    property string symbol
    property string name
    property string summary
    property bool selected: false
    property int summaryLines: 1
    property real summarySize: 11.5
    property real nameSpacing: 2
    property real minimumGap: 12
    property bool textTakesSpareWidth: false
    default property alias trailing: trailingRow.data
    readonly property bool hovering: hover.hovered

    signal select()

    // The list has the keyboard's focus (ListKeyboard, the list's one Tab
    // stop): the selected row shows the ring.
    property bool keyboardFocused: false

    implicitHeight: 60
    Accessible.role: Accessible.ListItem
    Accessible.name: name
    Accessible.selected: selected
    Accessible.onPressAction: row.select()

    RowSelectionBackground {
        anchors.fill: parent
        selected: row.selected
        hovering: row.hovering
    }
    FocusRing {
        anchors.margins: 1
        shown: row.selected && row.keyboardFocused
        controlRadius: 6
    }
    HoverHandler { id: hover }
    TapHandler {
        onTapped: {
            row.forceActiveFocus(Qt.MouseFocusReason)
            row.select()
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 12

        RowIcon {
            symbol: row.symbol
            active: true
            size: 38
        }
        // Never wider than the row leaves it: a long summary ends in an
        // ellipsis before the trailing items.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.maximumWidth: row.textTakesSpareWidth ? Number.POSITIVE_INFINITY : implicitWidth
            Layout.alignment: Qt.AlignVCenter
            spacing: row.nameSpacing
            Text {
                objectName: "rowName"
                Layout.fillWidth: true
                text: row.name
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(13.5)
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "rowSummary"
                Layout.fillWidth: true
                visible: text !== ""
                text: row.summary
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(row.summarySize)
                color: AppTheme.secondaryText
                wrapMode: row.summaryLines > 1 ? Text.WordWrap : Text.NoWrap
                elide: Text.ElideRight
                maximumLineCount: row.summaryLines
            }
        }
        Item {
            Layout.fillWidth: !row.textTakesSpareWidth
            Layout.minimumWidth: row.minimumGap
            implicitWidth: row.minimumGap
        }
        RowLayout {
            id: trailingRow
            spacing: 12
            Layout.alignment: Qt.AlignVCenter
        }
    }
}
