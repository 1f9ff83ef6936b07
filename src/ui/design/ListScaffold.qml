import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Velmo

// The frame of a list page: a bar of controls on top (at least 46 tall) and
// a scrolling list below whose last row can scroll clear of the command bar
// and the toasts (96 points under the bar alone). No surface of its own: the
// window backdrop shows through.
Item {
    id: scaffold

    property alias controls: controlsRow.data
    default property alias list: listColumn.data

    // Scrolls the list the least that shows all of `row` (a row of the list).
    function reveal(row) {
        if (!row) return
        const flickable = scroller.contentItem
        const top = row.mapToItem(listColumn, 0, 0).y + listColumn.y
        const bottom = top + row.height
        if (top < flickable.contentY) flickable.contentY = top
        else if (bottom > flickable.contentY + flickable.height) flickable.contentY = bottom - flickable.height
    }

    RowLayout {
        id: controlsRow
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        height: Math.max(46, implicitHeight)
        spacing: 10
    }

    Basic.ScrollView {
        id: scroller
        objectName: "listScroller"
        anchors.top: controlsRow.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: availableWidth
        contentHeight: listColumn.implicitHeight + 4 + bottomClearance.value
        Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AsNeeded

        Column {
            id: listColumn
            x: 20
            y: 4
            width: scroller.availableWidth - 40
        }
    }
    ListBottomClearance {
        id: bottomClearance
        flickable: scroller.contentItem
    }
}
