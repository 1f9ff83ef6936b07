import QtQuick
import QtTest
import Velmo

// The lists' keyboard: one Tab stop between the controls around it, the
// keys that move the selection from where it is, Return on the selection,
// and the selection of the first row when the list is reached with none.
Item {
    id: container
    width: 400
    height: 300

    Component {
        id: pageComponent
        Item {
            property alias keys: keys
            property alias before: before
            property alias after: after
            property int selected: -1
            property var activatedRows: []
            anchors.fill: parent
            TextInput { id: before; width: 100; height: 20; activeFocusOnTab: true }
            ListKeyboard {
                id: keys
                count: 20
                currentIndex: parent.selected
                pageRows: 5
                onSelectRequested: index => parent.selected = index
                onActivated: index => parent.activatedRows = parent.activatedRows.concat([index])
            }
            TextInput { id: after; y: 40; width: 100; height: 20; activeFocusOnTab: true }
        }
    }

    TestCase {
        name: "ListKeyboard"
        when: windowShown

        property var page

        function init() {
            page = createTemporaryObject(pageComponent, container)
            verify(page)
        }

        function test_theListIsOneTabStopThatStartsOnTheFirstRow() {
            page.before.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            verify(page.keys.activeFocus)
            compare(page.selected, 0, "reached with nothing selected")
            keyClick(Qt.Key_Tab)
            verify(page.after.activeFocus, "the next Tab leaves the list")
        }

        function test_eachKeyMovesFromTheSelection_data() {
            return [
                { tag: "Down", from: 3, key: Qt.Key_Down, to: 4 },
                { tag: "Down on the last row", from: 19, key: Qt.Key_Down, to: 19 },
                { tag: "Up", from: 3, key: Qt.Key_Up, to: 2 },
                { tag: "Up on the first row", from: 0, key: Qt.Key_Up, to: 0 },
                { tag: "Home", from: 12, key: Qt.Key_Home, to: 0 },
                { tag: "End", from: 2, key: Qt.Key_End, to: 19 },
                { tag: "Page Down", from: 2, key: Qt.Key_PageDown, to: 7 },
                { tag: "Page Down near the end", from: 17, key: Qt.Key_PageDown, to: 19 },
                { tag: "Page Up", from: 12, key: Qt.Key_PageUp, to: 7 },
                { tag: "Page Up near the start", from: 3, key: Qt.Key_PageUp, to: 0 },
            ]
        }
        function test_eachKeyMovesFromTheSelection(data) {
            page.selected = data.from
            page.keys.forceActiveFocus()
            keyClick(data.key)
            compare(page.selected, data.to)
            compare(page.activatedRows, [], "moving runs nothing")
        }

        function test_returnRunsTheSelectedRowOnly() {
            page.selected = 6
            page.keys.forceActiveFocus()
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Enter)
            compare(page.activatedRows, [6, 6])
            page.keys.count = 0
            page.selected = -1
            keyClick(Qt.Key_Return)
            compare(page.activatedRows, [6, 6], "an empty list runs nothing")
            page.before.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            verify(page.after.activeFocus, "and is no Tab stop")
        }
    }
}
