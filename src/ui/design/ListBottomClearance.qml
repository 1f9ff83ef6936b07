import QtQuick
import Velmo

// A list's room under its last row (`value`, for its bottom margin or its
// content height): what floats over the bottom of the window takes
// (PageInsets). A list scrolled to its end stays at its end while the room
// changes, so what comes never covers its last row.
QtObject {
    id: clearance

    required property Flickable flickable
    // Set here only, after reading whether the list was at its end (a
    // binding could change it first).
    property real value
    Component.onCompleted: value = PageInsets.bottomClearance

    property Connections follower: Connections {
        target: PageInsets
        function onBottomClearanceChanged() {
            const list = clearance.flickable
            const wasAtEnd = list.atYEnd && !list.moving
            clearance.value = PageInsets.bottomClearance
            const top = list.originY - list.topMargin
            const end = Math.max(top, list.originY + list.contentHeight + list.bottomMargin - list.height)
            if (wasAtEnd || list.contentY > end) list.contentY = end
        }
    }
}
