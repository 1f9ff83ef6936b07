import QtQuick
import QtQuick.Controls.Basic as Basic
import Velmo

// One feed's rows on a glass panel, drawn only where they show, so a feed
// of a thousand events opens and scrolls as fast as one of ten. Rows enter
// fading in from 8 points below and leave fading out; with reduced motion
// the list changes at once. A hairline indented 64 points separates rows.
ListView {
    id: list

    objectName: "activityFeedList"
    clip: true
    topMargin: 4
    bottomMargin: bottomClearance.value
    leftMargin: 20
    rightMargin: 20
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentHeight + topMargin + bottomMargin > height
    Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AsNeeded }

    readonly property real rowWidth: width - leftMargin - rightMargin
    // A feed without an empty state of its own keeps its panel with no rows.
    property bool panelWhenEmpty: false

    // Return on the keyboard's row: the row's own action, where it has one.
    signal rowActivated(Item row)
    readonly property alias keyboard: feedKeys

    // One Tab stop; the arrows move the keyboard's row, which the row marks
    // while the feed has the focus. The row is the feed's own index, not
    // the view's current item: the feed inserts, removes and moves rows
    // under their transitions at any time, and the view would keep a
    // current item (and a highlight) alive through them.
    ListKeyboard {
        id: feedKeys
        objectName: "feedKeyboard"
        // Beside the rows, not among them: it stays put as they scroll.
        parent: list
        property int cursor: -1
        count: list.count
        currentIndex: cursor < count ? cursor : -1
        view: list
        pageRows: Math.max(1, Math.floor(list.height / 62))
        accessibleName: list.Accessible.name
        onSelectRequested: index => cursor = index
        onActivated: index => {
            // In view, so its row is built.
            list.positionViewAtIndex(index, ListView.Contain)
            const row = list.itemAtIndex(index)
            if (row) list.rowActivated(row)
        }
    }

    ListBottomClearance {
        id: bottomClearance
        flickable: list
    }

    // The panel behind the rows: as tall as the rows, but never much taller
    // than the view, so a feed of a thousand rows does not draw a shadow
    // sixty thousand points long. Its ends beyond the view are clipped.
    SoftPanel {
        readonly property real overhang: 24
        readonly property real panelTop: Math.max(list.originY, list.contentY - overhang)
        readonly property real panelBottom: Math.min(list.originY + list.contentHeight,
                                                list.contentY + list.height + overhang)
        objectName: "feedPanel"
        parent: list.contentItem
        z: -1
        y: panelTop
        width: list.rowWidth
        height: Math.max(0, panelBottom - panelTop)
        visible: list.count > 0 || list.panelWhenEmpty
        cornerRadius: 16
    }

    add: RowEntrance {}
    remove: RowExit {}
    displaced: RowDisplacement {}
}
