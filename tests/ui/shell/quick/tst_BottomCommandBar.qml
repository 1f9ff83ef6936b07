import QtQuick
import QtQuick.Templates as T
import QtTest
import Velmo

// The command bar in the root view, over the real store's bridge on an
// empty workspace: the pill, Ctrl+K, the ranked rows, the keys, the run
// and the clear-and-close, the global shortcut and the reveal.
Item {
    id: container

    width: 1200
    height: 760

    Component {
        id: rootComponent
        RootView {
            width: container.width
            height: container.height
        }
    }
    Component {
        id: fieldComponent
        T.TextField {
            width: 200
            height: 30
            text: "keep this line"
        }
    }
    Component {
        id: revealComponent
        CommandCenterReveal {
            width: 100
            height: 100
            Rectangle {
                anchors.fill: parent
                color: "white"
            }
        }
    }

    TestCase {
        name: "BottomCommandBar"
        when: windowShown

        property var root
        property var bar

        function init() {
            Store.searchText = ""
            Store.selection = Section.Overview
            Store.showAddServer = false
            Store.showSecretEditor = false
            Store.showPromptEditor = false
            root = createTemporaryObject(rootComponent, container)
            verify(root)
            bar = findChild(root, "commandBar")
            verify(bar)
            tryCompare(findChild(bar, "commandBarPill"), "opacity", 1)
        }

        function center() { return findChild(bar, "commandCenter") }
        function row(index) { return bar.resultList.itemAtIndex(index) }
        function rowTitles() {
            const titles = []
            for (let index = 0; index < bar.resultList.count; ++index)
                titles.push(findChild(row(index), "resultTitle").text)
            return titles
        }
        // Of the rows the list has made (those in view and a few more).
        function selectedRows() {
            const selected = []
            for (let index = 0; index < bar.resultList.count; ++index) {
                const made = row(index)
                if (made && findChild(made, "commandResultRow").selected) selected.push(index)
            }
            return selected
        }
        function openWithCommandK() {
            keyClick(Qt.Key_K, Qt.ControlModifier)
            tryCompare(center(), "visible", true)
            tryCompare(bar.field, "activeFocus", true)
        }
        function type(text) {
            for (const character of text) keyClick(character)
        }
        function header() { return findChild(bar, "commandResultsTitle").text }
        function count() { return findChild(bar, "commandResultsCount").text }

        function test_theCollapsedPillAsksVelmoWithItsKey() {
            const pill = findChild(bar, "commandBarPill")
            verify(pill.visible)
            compare(findChild(bar, "commandBarKeyCap").text, "Ctrl+K")
            verify(!center().visible)
            verify(!findChild(bar, "commandSearchField"), "the command center is built when it first opens")
            const place = pill.mapToItem(root, 0, 0)
            compare(place.x + pill.width / 2, root.width / 2, "centred on the window")
            compare(place.y + pill.height, root.height - 22, "22 above the bottom")
        }

        function test_commandKOpensTheQuickActionsWithTheFirstHighlighted() {
            keyClick(Qt.Key_K, Qt.ControlModifier)
            tryCompare(center(), "visible", true)
            compare(header(), "QUICK ACTIONS")
            compare(count(), "5")
            compare(rowTitles(), ["Refresh Local Configs", "Add API Key", "Add Prompt", "Add MCP Server",
                                  "Run Security Audit"])
            compare(selectedRows(), [0])
            compare(findChild(bar, "commandRunSymbol").name, "arrow.up")
            tryCompare(bar.field, "activeFocus", true, 1000, "the field takes focus a moment later")
            compare(center().width, 640)
        }

        function test_commandKIsTakenBeforeAFocusedFieldSeesIt() {
            const field = createTemporaryObject(fieldComponent, container)
            field.forceActiveFocus()
            field.cursorPosition = 0
            keyClick(Qt.Key_K, Qt.ControlModifier)
            tryCompare(center(), "visible", true)
            compare(field.text, "keep this line", "the field did not delete to the end of its line")
            tryCompare(bar.field, "activeFocus", true)
        }

        function test_addOnAnEmptyStoreGivesThreeBestMatches() {
            openWithCommandK()
            type("add")
            compare(Store.searchText, "add")
            compare(header(), "BEST MATCHES")
            compare(count(), "3")
            compare(rowTitles(), ["Add API Key", "Add MCP Server", "Add Prompt"])
            compare(findChild(bar, "commandResultsHeader").parent.parent.height, 187)
            compare(center().height, 187 + 8 + 58)
        }

        function test_returnOnAddMCPServerOpensTheSheetAndCollapses() {
            openWithCommandK()
            type("add")
            keyClick(Qt.Key_Down)
            compare(selectedRows(), [1])
            keyClick(Qt.Key_Return)
            compare(Store.showAddServer, true)
            tryCompare(findChild(root, "addServerSheet"), "opened", true)
            compare(Store.searchText, "")
            compare(Store.selection, Section.Overview, "adding a server stays on the page")
            tryCompare(center(), "visible", false)
            tryCompare(findChild(bar, "commandBarPill"), "opacity", 1)
        }

        function test_syncListsTheThreeSyncsFirst() {
            openWithCommandK()
            type("sync")
            compare(rowTitles().slice(0, 3), ["Sync Claude Desktop", "Sync OpenAI Codex", "Sync Skills"])
            compare(findChild(bar, "commandRunSymbol").name, "arrow.triangle.2.circlepath")
        }

        function test_theArrowsWrapAround() {
            openWithCommandK()
            for (let step = 0; step < 4; ++step) keyClick(Qt.Key_Down)
            compare(selectedRows(), [4])
            keyClick(Qt.Key_Down)
            compare(selectedRows(), [0], "down on the last row selects the first")
            keyClick(Qt.Key_Up)
            compare(selectedRows(), [4], "up on the first row selects the last")
        }

        function test_escapeAndCommandKClearAndCollapse_data() {
            return [
                { tag: "Escape", key: Qt.Key_Escape, modifiers: Qt.NoModifier },
                { tag: "Ctrl+K", key: Qt.Key_K, modifiers: Qt.ControlModifier },
            ]
        }
        function test_escapeAndCommandKClearAndCollapse(data) {
            openWithCommandK()
            type("add")
            keyClick(data.key, data.modifiers)
            compare(Store.searchText, "")
            tryCompare(center(), "visible", false)
            verify(!bar.field.activeFocus)
            verify(findChild(bar, "commandBarPill").visible)
        }

        function test_theClearButtonEmptiesTheTextAndKeepsTheBarOpen() {
            openWithCommandK()
            const clear = findChild(bar, "commandClearButton")
            verify(!clear.visible)
            type("ab")
            verify(clear.visible)
            mouseClick(clear)
            compare(Store.searchText, "")
            compare(header(), "QUICK ACTIONS")
            verify(center().visible)
            verify(bar.field.activeFocus, "the field keeps the keyboard")
        }

        function test_movingThePointerSelectsARowAndClickRunsIt() {
            openWithCommandK()
            mouseMove(row(2), 100, 25)
            compare(selectedRows(), [0], "the pointer's first position is only taken note of")
            mouseMove(row(3), 100, 25)
            compare(selectedRows(), [3])
            mouseClick(row(3), 100, 25)
            compare(Store.showAddServer, true)
            compare(Store.searchText, "")
            tryCompare(center(), "visible", false)
        }

        // Typing changes the rows: the selected row stays while it is
        // listed, below a new first row too, and only once it is gone does
        // the first row take its place; Return runs the selected row.
        function test_aSelectedRowStaysWhileTheTypedRowsStillListIt() {
            openWithCommandK()
            type("add")
            compare(rowTitles(), ["Add API Key", "Add MCP Server", "Add Prompt"])
            compare(selectedRows(), [0], "Refresh Local Configs is gone: the first row")
            type(" p")
            compare(rowTitles(), ["Add Prompt", "Add API Key", "Add MCP Server"])
            compare(selectedRows(), [1], "Add API Key is still listed")
            type("rom")
            compare(rowTitles(), ["Add Prompt"])
            compare(selectedRows(), [0], "gone: the first row")
            keyClick(Qt.Key_Return)
            compare(Store.showPromptEditor, true)
            compare(Store.searchText, "")
        }

        function test_aPointerAtRestTakesNoSelection() {
            openWithCommandK()
            mouseMove(row(1), 100, 25)
            mouseMove(row(2), 100, 25)
            compare(selectedRows(), [2])
            keyClick(Qt.Key_Down)
            wait(50)
            compare(selectedRows(), [3], "the keys move the selection away from the row under the pointer")
            type("sync")
            wait(50)
            compare(selectedRows(), [0], "new rows under the pointer: the first row")
        }

        function test_rowsAreDividedBelowAllButTheLast() {
            openWithCommandK()
            const last = bar.resultList.count - 1
            for (let index = 0; index <= last; ++index) {
                const divider = findChild(row(index), "commandResultDivider")
                compare(divider.visible, index !== last, "row " + index)
                compare(divider.x, 48)
            }
        }

        function test_noMatchShowsTheEmptyStateAndDimsTheRunButton() {
            openWithCommandK()
            type("zzzz")
            verify(findChild(bar, "commandResultsEmpty").visible)
            compare(count(), "0")
            compare(findChild(bar, "commandResultsHeader").parent.parent.height, 101)
            verify(!findChild(bar, "commandRunButton").enabled)
            keyClick(Qt.Key_Return)
            verify(center().visible, "Return without a row only keeps the field")
            verify(bar.field.activeFocus)
        }

        function test_commandKLeavesAnOpenSheetAlone() {
            Store.showAddServer = true
            // The sheets are built after the window's next frame.
            tryVerify(() => findChild(root, "addServerSheet") !== null)
            const sheet = findChild(root, "addServerSheet")
            tryCompare(sheet, "opened", true)
            keyClick(Qt.Key_K, Qt.ControlModifier)
            wait(50)
            verify(!center().visible, "the bar does not open under a sheet")
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "opened", false)
            compare(Store.showAddServer, false, "Escape is the sheet's")
        }

        // Whoever sets the one search text, the bar shows it and its rows.
        function test_aSearchTextSetElsewhereOpensTheBar() {
            Store.searchText = "sync"
            tryCompare(center(), "visible", true)
            compare(bar.field.text, "sync")
            compare(header(), "BEST MATCHES")
            compare(selectedRows(), [0])
            verify(findChild(bar, "commandClearButton").visible)
            Store.searchText = ""
            tryCompare(center(), "visible", false)
            verify(findChild(bar, "commandBarPill").visible)
        }

        function test_theGlobalShortcutOpensAndReopensTheBar() {
            commands.openVelmoGlobally()
            tryCompare(center(), "visible", true)
            tryCompare(bar.field, "activeFocus", true)
            keyClick(Qt.Key_Down)
            commands.openVelmoGlobally()
            compare(selectedRows(), [0], "opening again selects the first row again")
            tryCompare(bar.field, "activeFocus", true)
        }

        function test_theRevealWipesInFromTheBottom_data() {
            return [
                { tag: "hidden", progress: 0, mask: 1.5, offset: 22, scale: 0.97 },
                { tag: "half", progress: 0.5, mask: 50, offset: 11, scale: 0.985 },
                { tag: "shown", progress: 1, mask: 100, offset: 0, scale: 1 },
            ]
        }
        function test_theRevealWipesInFromTheBottom(data) {
            const reveal = createTemporaryObject(revealComponent, container, { progress: data.progress })
            compare(reveal.opacity, data.progress)
            const mask = findChild(reveal, "revealMask")
            fuzzyCompare(mask.height, data.mask, 0.001)
            compare(mask.y + mask.height, 100, "the mask is held at the bottom")
            fuzzyCompare(reveal.transform[0].yScale, data.scale, 0.0001)
            compare(reveal.transform[0].origin.y, 100)
            fuzzyCompare(reveal.transform[1].y, data.offset, 0.0001)
        }
    }
}
