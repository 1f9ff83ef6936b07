import QtQuick
import Velmo

// A list's keyboard: the whole list is one Tab stop, Up, Down, Home, End,
// Page Up and Page Down move its selection, and Return or Enter runs the
// selected row's primary action; Tab goes on past the list, to the
// inspector. A list reached with nothing selected selects its first row.
// The list's rows take no focus of their own: each draws its
// focus ring while it is the selection of a focused list (`focused`).
//
// The page binds `count` and `currentIndex` (-1: nothing selected), and
// answers `selectRequested` and `activated`. `view` is the ListView or the
// ListScaffold that holds the rows, kept scrolled to the selection, and
// `rowAt(index)` gives a row that a ListScaffold scrolls to.
Item {
    id: keyboard

    property int count: 0
    property int currentIndex: -1
    property Item view: null
    property var rowAt: null
    // Rows a Page Up or Page Down passes over.
    property int pageRows: 8
    property string accessibleName

    readonly property bool focused: activeFocus

    signal selectRequested(int index)
    signal activated(int index)

    objectName: "listKeyboard"
    width: 0
    height: 0
    // An empty list is no Tab stop: the focus chain passes hidden items.
    visible: count > 0
    activeFocusOnTab: true
    Accessible.role: Accessible.List
    Accessible.name: accessibleName

    // The row a key leads to from the selection; -1 for a key that moves
    // nothing. With nothing selected, any move starts on the first row.
    function target(key) {
        if (count === 0) return -1
        const from = currentIndex
        const last = count - 1
        switch (key) {
        case Qt.Key_Down: return from < 0 ? 0 : Math.min(last, from + 1)
        case Qt.Key_Up: return from < 0 ? 0 : Math.max(0, from - 1)
        case Qt.Key_Home: return 0
        case Qt.Key_End: return last
        case Qt.Key_PageDown: return from < 0 ? 0 : Math.min(last, from + pageRows)
        case Qt.Key_PageUp: return from < 0 ? 0 : Math.max(0, from - pageRows)
        }
        return -1
    }

    function reveal(index) {
        if (!view || index < 0) return
        if (view.positionViewAtIndex !== undefined) view.positionViewAtIndex(index, ListView.Contain)
        else if (view.reveal !== undefined && rowAt) view.reveal(rowAt(index))
    }

    // A list reached with nothing selected starts on its first row.
    onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) selectRequested(0)

    Keys.onPressed: event => {
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)) return
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            if (currentIndex >= 0 && currentIndex < count) {
                activated(currentIndex)
                event.accepted = true
            }
            return
        }
        const index = target(event.key)
        if (index < 0) return
        event.accepted = true
        if (index !== currentIndex) selectRequested(index)
        reveal(index)
    }
}
