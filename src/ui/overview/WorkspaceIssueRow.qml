import QtQuick
import Velmo

// One current workspace issue: its icon, title and two-line detail, its
// category chip and the button that leads to its target.
Item {
    id: row

    required property var issue
    signal actionPressed()
    // The feed has the keyboard's focus on this row (ListKeyboard).
    property bool keyboardCurrent: false

    implicitHeight: Math.max(68, Math.max(38, texts.implicitHeight, button.implicitHeight) + 20)
    Accessible.role: Accessible.Grouping
    Accessible.name: issue.title

    RowIcon {
        id: icon
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        size: 38
        symbol: row.issue.symbol
        active: false
    }
    Column {
        id: texts
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: chip.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        OverviewText {
            width: parent.width
            text: row.issue.title
            size: 13.5
            font.weight: Font.DemiBold
        }
        OverviewText {
            width: parent.width
            text: row.issue.detail
            size: 11.5
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
            maximumLineCount: 2
        }
    }
    MetaChip {
        id: chip
        anchors.right: button.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: row.issue.category
    }
    GlassButton {
        id: button
        objectName: "issueAction"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        prominent: true
        compact: true
        text: row.issue.actionTitle
        Accessible.name: row.issue.actionTitle + ": " + row.issue.title
        // The feed is the Tab stop; Return there runs this action.
        focusPolicy: Qt.NoFocus
        onClicked: row.actionPressed()
    }
    FocusRing {
        shown: row.keyboardCurrent
        controlRadius: 10
    }
}
