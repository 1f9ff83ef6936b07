import QtQuick
import Velmo

// One titled group of sidebar rows; it tells when one of its rows takes the
// selection, so the sidebar can lay its pill behind it.
Column {
    id: sidebarGroup

    property string title
    property var sectionList: []
    property bool reduceMotion
    signal chosen(int section)
    signal rowSelected(Item row)
    signal stepRequested(Item row, int step)
    signal rowFocused(Item row)

    spacing: 5

    ShellLabel {
        x: 8
        width: parent.width - 16
        text: sidebarGroup.title.toUpperCase()
        size: 9
        font.weight: Font.DemiBold
        font.letterSpacing: 0.7
        color: AppTheme.tertiaryText
    }
    Repeater {
        model: sidebarGroup.sectionList
        delegate: SidebarRow {
            required property var modelData
            width: sidebarGroup.width
            group: sidebarGroup
            section: modelData.section
            title: modelData.title
            symbol: modelData.symbol
            selected: Store.selection === modelData.section
            reduceMotion: sidebarGroup.reduceMotion
            onSelectedChanged: if (selected) sidebarGroup.rowSelected(this)
            Component.onCompleted: if (selected) sidebarGroup.rowSelected(this)
            onClicked: sidebarGroup.chosen(section)
            onStepRequested: step => sidebarGroup.stepRequested(this, step)
            onActiveFocusChanged: if (activeFocus) sidebarGroup.rowFocused(this)
        }
    }
}
