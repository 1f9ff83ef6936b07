import QtQuick
import Velmo

// One entry of the attention queue: its icon tile, title and detail, and the
// button (two for a conflict) that deals with it.
Item {
    id: row

    // One of the queue's row maps (see OverviewViewModel.attention).
    required property var entry
    signal primaryPressed()
    signal secondaryPressed()

    readonly property bool conflict: entry.kind === "conflict"

    implicitHeight: Math.max(38, texts.implicitHeight) + 28
    Accessible.role: Accessible.Grouping
    Accessible.name: entry.title

    Rectangle {
        id: tile
        x: 18
        anchors.verticalCenter: parent.verticalCenter
        width: 38
        height: 38
        radius: 11
        color: AppTheme.fillHover
        border.width: 1
        border.color: AppTheme.hairline
        SymbolIcon {
            anchors.centerIn: parent
            name: row.entry.symbol
            size: 14
            color: AppTheme[row.entry.tint]
        }
    }
    Column {
        id: texts
        anchors.left: tile.right
        anchors.leftMargin: 14
        anchors.right: buttons.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        // A narrow card wraps the title rather than cut its point off.
        OverviewText {
            objectName: "attentionTitle"
            width: parent.width
            text: row.entry.title
            size: 13.5
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: 3
        }
        OverviewText {
            objectName: "attentionDetail"
            width: parent.width
            text: row.entry.detail
            size: 11.5
            color: AppTheme.secondaryText
            wrapMode: row.conflict ? Text.Wrap : Text.NoWrap
            maximumLineCount: row.conflict ? 2 : 1
        }
    }
    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        GlassButton {
            objectName: "attentionAction"
            compact: true
            prominent: row.entry.prominent
            text: row.entry.actionTitle
            enabled: row.entry.actionEnabled
            Accessible.name: row.entry.actionAccessibleName
            onClicked: row.primaryPressed()
        }
        GlassButton {
            objectName: "attentionSecondaryAction"
            visible: row.conflict
            compact: true
            text: row.entry.secondaryActionTitle
            enabled: row.entry.secondaryActionEnabled
            Accessible.name: row.entry.secondaryAccessibleName
            onClicked: row.secondaryPressed()
        }
    }
}
