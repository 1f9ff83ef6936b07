import QtQuick
import Velmo

// The left column: the brand, the twelve sections in three groups and the
// local-workspace badge. A click makes the row's section the page and
// empties the search text. One selection pill lies behind the selected row
// and slides to the next one, across the groups too.
Item {
    id: sidebar

    // The row whose section is the store's selection; the rows set it.
    property Item selectedRow: null
    // Out of sight (built ahead during setup), a change shows at once.
    readonly property bool reduceMotion: VelmoMotion.reduceMotion || !visible

    function choose(section) { Store.chooseSection(section) }
    // The rows from top to bottom, across the groups.
    function rows() {
        const found = []
        for (let group = 0; group < sections.children.length; ++group) {
            const children = sections.children[group].children
            for (let index = 0; index < children.length; ++index)
                if (children[index].objectName.startsWith("sidebarRow-")) found.push(children[index])
        }
        return found
    }
    // Up and Down: the row above or below takes the selection, as a click
    // would, and the keyboard focus; the ends stay where they are.
    function step(row, by) {
        const all = rows()
        const next = all[all.indexOf(row) + by]
        if (!next) return
        choose(next.section)
        next.forceActiveFocus(row.focusReason)
    }
    // Scrolls a short sidebar so that `item` is in full view.
    function reveal(item) {
        const top = item.mapToItem(scroller.contentItem, 0, 0).y
        if (top < scroller.contentY)
            scroller.contentY = top
        else if (top + item.height > scroller.contentY + scroller.height)
            scroller.contentY = Math.min(top + item.height - scroller.height, scroller.contentHeight - scroller.height)
    }

    // A translucent fill over the sidebar colour stands in for the blur.
    Rectangle {
        anchors.fill: parent
        color: AppTheme.sidebar
    }
    Rectangle {
        anchors.fill: parent
        color: SystemStyle.ultraThinMaterial
    }

    // The sections keep their size; a window too short for all of them
    // scrolls the sidebar instead of laying the badge over the last rows.
    Flickable {
        id: scroller
        objectName: "sidebarScroller"
        anchors.fill: parent
        contentHeight: badge.y + badge.height + 18
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: interactive

        Rectangle {
            id: pill
            objectName: "selectionPill"
            visible: sidebar.selectedRow !== null
            x: sections.x + (sidebar.selectedRow ? sidebar.selectedRow.group.x + sidebar.selectedRow.x : 0)
            y: sections.y + (sidebar.selectedRow ? sidebar.selectedRow.group.y + sidebar.selectedRow.y : 0)
            width: sidebar.selectedRow ? sidebar.selectedRow.width : 0
            height: 34
            radius: 10
            color: AppTheme.fillHover
            border.width: 1
            border.color: AppTheme.glassHighlight
            Behavior on y {
                enabled: !sidebar.reduceMotion
                QuickAnimation {}
            }
        }

        Column {
            id: sections
            x: 12
            width: scroller.width - 24
            spacing: 18

            SidebarBrand {
                x: 4
                width: parent.width - 8
                topPadding: 18
            }
            Repeater {
                model: SidebarViewModel.groups
                delegate: SidebarGroup {
                    required property var modelData
                    width: sections.width
                    title: modelData.title
                    sectionList: modelData.sections
                    reduceMotion: sidebar.reduceMotion
                    onRowSelected: row => sidebar.selectedRow = row
                    onChosen: section => sidebar.choose(section)
                    onStepRequested: (row, by) => sidebar.step(row, by)
                    onRowFocused: row => sidebar.reveal(row)
                }
            }
        }
        // Below the groups, at the foot of the sidebar while there is room.
        LocalWorkspaceBadge {
            id: badge
            objectName: "localWorkspaceBadge"
            x: 12
            y: Math.max(sections.y + sections.height + 18, scroller.height - 18 - height)
        }
    }
}
