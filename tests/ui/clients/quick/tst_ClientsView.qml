import QtQuick
import QtTest
import Velmo

// The clients page on the real store: each row's presented state and next
// step, the selection kept by name through a search, and the inspector.
Item {
    id: container

    width: 1000
    height: 700

    Component {
        id: pageComponent
        ClientsView {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "ClientsView"
        when: windowShown

        property var page

        function init() {
            fixture.reset()
            fixture.setClientRecords([
                { name: "Claude Desktop", configPath: "/home/u/.config/Claude/claude_desktop_config.json" },
                { name: "Claude Code", configPath: "/home/u/.claude.json" },
                { name: "Visual Studio Code", configPath: "/home/u/.config/Code/User/mcp.json" },
                { name: "Zed", installed: false },
            ])
            fixture.setWorkspaceClients(["Claude Desktop", "Claude Code", "Visual Studio Code"], 2)
            Store.selection = Section.Clients
            page = createTemporaryObject(pageComponent, container)
            verify(page)
        }

        function cleanup() {
            VelmoMotion.reduceMotion = true
            MotionClock.release()
        }

        function row(name) {
            const found = findChild(page, "clientRow-" + name)
            verify(found, name)
            return found
        }
        function rowText(name, child) { return findChild(row(name), child).text }

        function test_aClientWaitingForARestartSaysHowItLoadsTheChanges_data() {
            return [
                { tag: "Claude Desktop can be restarted", name: "Claude Desktop",
                  label: "Synced \u00b7 restart to load changes", action: "Restart", prominent: true },
                { tag: "Claude Code loads them in a new session", name: "Claude Code",
                  label: "Synced \u00b7 a new session loads the changes", action: "Sync", prominent: false },
            ]
        }
        function test_aClientWaitingForARestartSaysHowItLoadsTheChanges(data) {
            fixture.setClientsNeedingRestart([data.name])
            tryCompare(findChild(row(data.name), "clientStatus"), "text", data.label)
            const button = findChild(row(data.name), "clientAction")
            verify(button.visible)
            compare(button.text, data.action)
            compare(button.prominent, data.prominent)
        }

        function test_pressingRestartShowsNoWorkingMarkAndSyncDoes() {
            fixture.setClientsNeedingRestart(["Claude Desktop"])
            const restart = findChild(row("Claude Desktop"), "clientAction")
            tryCompare(restart, "text", "Restart")
            mouseClick(restart)
            compare(findChild(row("Claude Desktop"), "clientFeedback"), null, "no working mark")
            const sync = findChild(row("Visual Studio Code"), "clientAction")
            mouseClick(sync)
            verify(findChild(row("Visual Studio Code"), "clientFeedback").visible, "the working mark")
            compare(findChild(page, "inspectorClientName").text, "Visual Studio Code", "a press selects the row")
        }

        function test_theCompleteMarkFollowsOnlyASuccess_data() {
            return [
                { tag: "a sync that succeeds", error: null, phase: "complete" },
                { tag: "a sync that fails", error: "Claude Desktop changed after the preview was created.", phase: "" },
            ]
        }
        function test_theCompleteMarkFollowsOnlyASuccess(data) {
            mouseClick(findChild(row("Claude Desktop"), "clientAction"))
            const feedback = findChild(row("Claude Desktop"), "clientFeedback")
            compare(feedback.phase, "working")
            Store.isWorkspaceBusy = true
            if (data.error) Store.workspaceError = data.error
            Store.isWorkspaceBusy = false
            compare(row("Claude Desktop").feedback.phase, data.phase)
        }

        function test_aSyncTheStoreFailsShowsNoCompleteMark() {
            // The client's own file is not JSON: the real sync fails on it.
            fixture.writeHomeFile(".config/Claude/claude_desktop_config.json", "{ not json")
            mouseClick(findChild(row("Claude Desktop"), "clientAction"))
            const feedback = row("Claude Desktop").feedback
            compare(feedback.phase, "working")
            fixture.runUntilIdle()
            verify(Store.workspaceError !== null, "the store failed")
            compare(Store.isWorkspaceBusy, false)
            compare(feedback.phase, "", "no check mark for a failure")
        }

        // Every discovery gives the clients fresh ids, and a sync starts one:
        // the row's mark is kept by the client's name, so the spinner and
        // the check hold through discoveries, and one mark serves a client
        // however many discoveries run.
        function test_theMarkHoldsAcrossADiscovery() {
            const records = [
                { name: "Claude Desktop", configPath: "/home/u/.config/Claude/claude_desktop_config.json" },
                { name: "Claude Code", configPath: "/home/u/.claude.json" },
                { name: "Visual Studio Code", configPath: "/home/u/.config/Code/User/mcp.json" },
                { name: "Zed", installed: false },
            ]
            MotionClock.hold()
            mouseClick(findChild(row("Claude Desktop"), "clientAction"))
            const feedback = row("Claude Desktop").feedback
            Store.isWorkspaceBusy = true
            fixture.setClientRecords(records)
            compare(row("Claude Desktop").feedback, feedback, "the same mark after a discovery")
            compare(feedback.phase, "working", "the spinner stays through a discovery")
            Store.isWorkspaceBusy = false
            compare(feedback.phase, "complete")
            fixture.setClientRecords(records)
            MotionClock.advance(400)
            fixture.setClientRecords(records)
            MotionClock.advance(400)
            compare(row("Claude Desktop").feedback, feedback, "one mark per client, whatever its ids")
            compare(findChild(row("Claude Desktop"), "clientFeedback").phase, "complete", "the check holds 0.9 s")
            MotionClock.advance(100)
            compare(feedback.phase, "")
        }

        function test_anUninstalledClientOffersNothing() {
            compare(rowText("Zed", "clientStatus"), "Not found")
            verify(!findChild(row("Zed"), "clientAction").visible)
        }

        function test_theSearchHidesClientsAndTheSelectionComesBack() {
            compare(findChild(page, "clientCount").text, "4 clients")
            mouseClick(row("Claude Code"))
            compare(findChild(page, "inspectorClientName").text, "Claude Code")
            Store.searchText = "VISUAL"
            tryCompare(findChild(page, "clientCount"), "text", "1 client")
            compare(findChild(page, "inspectorClientName").text, "Visual Studio Code", "the first visible one")
            Store.searchText = "nothing matches"
            tryCompare(findChild(page, "clientCount"), "text", "0 clients")
            verify(findChild(page, "clientInspectorEmpty").visible)
            Store.searchText = ""
            tryCompare(findChild(page, "inspectorClientName"), "text", "Claude Code")
        }

        // Without a client the inspector's placeholder fades in on the
        // inspector preset (an ease in and out); under reduced motion at once.
        function test_theEmptyInspectorFadesOnTheInspectorPreset() {
            mouseClick(row("Claude Code"))
            const empty = findChild(page, "clientInspectorEmpty")
            compare(empty.opacity, 0)
            MotionClock.hold()
            VelmoMotion.reduceMotion = false
            Store.searchText = "nothing matches"
            tryCompare(findChild(page, "clientCount"), "text", "0 clients")
            MotionClock.advance(0)
            MotionClock.advance(VelmoMotion.inspector.duration / 2)
            verify(empty.opacity > 0.3 && empty.opacity < 0.7, "half way on the inspector preset: " + empty.opacity)
            MotionClock.advance(VelmoMotion.inspector.duration / 2)
            compare(empty.opacity, 1)

            VelmoMotion.reduceMotion = true
            Store.searchText = ""
            tryCompare(findChild(page, "inspectorClientName"), "text", "Claude Code")
            compare(empty.opacity, 0, "under reduced motion it goes at once")
        }

        function test_theInspectorShowsBackupsAndRouting() {
            mouseClick(row("Claude Desktop"))
            compare(findChild(findChild(page, "backupsRow"), "rowValue").text, "None yet")
            verify(!findChild(page, "restoreAction").enabled, "Restore needs a backup")
            verify(findChild(page, "syncAction").enabled)
            verify(findChild(page, "routingGroup").visible)
            compare(findChild(page, "routingButton").text, "Switch to Routed Mode")
            verify(!findChild(page, "lastSyncRow").visible, "no sync recorded")
            Store.isWorkspaceBusy = true
            verify(!findChild(page, "syncAction").enabled)
            verify(!findChild(page, "reviewAction").enabled)
        }

        function test_aFileNotImportedOffersOnlyConnect() {
            fixture.setWorkspaceClients([], 0)
            mouseClick(row("Claude Desktop"))
            tryCompare(findChild(row("Claude Desktop"), "clientAction"), "text", "Connect")
            verify(findChild(page, "connectAction").visible)
            verify(!findChild(page, "syncAction").visible)
            verify(!findChild(page, "routingGroup").visible)
        }
    

        function isInside(child, ancestor) {
            for (let at = child; at; at = at.parent)
                if (at === ancestor) return true
            return false
        }

        // The list is one Tab stop: Tab reaches it, the arrows move the
        // selection past the rows' buttons, and the next Tab reaches the
        // inspector's first action.
        function test_theKeyboardSelectsAClientAndMovesOnToTheInspector() {
            const keys = findChild(page, "clientListKeyboard")
            container.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(keys.activeFocus, "the list takes the focus")
            compare(keys.currentIndex, 0)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(findChild(page, "inspectorClientName").text, "Visual Studio Code")
            verify(findChild(row("Visual Studio Code"), "focusRing").visible)
            keyClick(Qt.Key_Tab)
            const focused = container.Window.window.activeFocusItem
            verify(isInside(focused, findChild(page, "clientInspector")), "Tab goes on to the inspector")
            compare(focused.objectName, "syncAction", "its first action")
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(keys.activeFocus, "Shift+Tab comes back to the list")
        }

        // Return on the focused list runs the selected row's next step, as
        // its button does; a row without one is only selected.
        function test_returnRunsTheSelectedRowsNextStep_data() {
            return [
                { tag: "Sync", downs: 1, name: "Claude Code", runs: true },
                { tag: "no next step", downs: 3, name: "Zed", runs: false },
            ]
        }
        function test_returnRunsTheSelectedRowsNextStep(data) {
            const keys = findChild(page, "clientListKeyboard")
            container.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(keys.activeFocus, "the list takes the focus")
            for (let step = 0; step < data.downs; ++step) keyClick(Qt.Key_Down)
            compare(findChild(page, "inspectorClientName").text, data.name)
            const jobs = fixture.backgroundJobsStarted()
            keyClick(Qt.Key_Return)
            compare(fixture.backgroundJobsStarted() > jobs, data.runs)
            compare(findChild(page, "inspectorClientName").text, data.name, "the row stays selected")
        }

        function test_aRowsButtonNamesItsClient() {
            compare(findChild(row("Claude Desktop"), "clientAction").Accessible.name,
                    findChild(row("Claude Desktop"), "clientAction").text + " Claude Desktop")
        }

        function pose(slot) {
            return { opacity: slot.opacity, x: slot.transform[0].x }
        }
        function shownName(slot) { return findChild(slot.item, "inspectorClientName").text }

        // Another client's content comes in from 12 points to the trailing
        // side while the old one leaves 7 points to the leading side, still
        // naming its client; the same client again changes nothing.
        function test_anotherClientsContentReplacesTheOld() {
            mouseClick(row("Claude Desktop"))
            const swap = findChild(page, "detailSwap")
            MotionClock.hold()
            VelmoMotion.reduceMotion = false
            const old = swap.shown
            mouseClick(row("Claude Code"))
            wait(0)
            MotionClock.advance(0)
            const fresh = swap.shown
            compare([shownName(fresh), shownName(old)], ["Claude Code", "Claude Desktop"])
            compare([pose(fresh), pose(old)], [{ opacity: 0, x: 12 }, { opacity: 1, x: 0 }])
            MotionClock.advance(VelmoMotion.inspector.duration - 20)
            verify(swap.moving)
            verify(old.opacity > 0 && old.opacity < 1 && old.transform[0].x < 0)
            MotionClock.advance(20)
            compare(pose(fresh), { opacity: 1, x: 0 })
            compare(old.item, null)
            compare(old.transform[0].x, -7)
            verify(!swap.moving, "at rest nothing runs")

            mouseClick(row("Claude Code"))
            wait(0)
            MotionClock.advance(0)
            verify(!swap.moving, "the same client again is no change")
            compare(swap.shown, fresh)

            VelmoMotion.reduceMotion = true
            mouseClick(row("Visual Studio Code"))
            compare(shownName(swap.shown), "Visual Studio Code", "under reduced motion in the same frame")
            compare(pose(swap.shown), { opacity: 1, x: 0 })
            compare(swap.leaving.item, null)
        }

        // A client found or lost by discovery comes or goes alone, on the
        // standard preset: the others keep their rows (by name, since each
        // run gives the records fresh ids) and slide aside.
        function test_aClientThatComesOrGoesMovesOnlyItsRow() {
            const records = [
                { name: "Claude Desktop", configPath: "/home/u/.config/Claude/claude_desktop_config.json" },
                { name: "Claude Code", configPath: "/home/u/.claude.json" },
                { name: "Visual Studio Code", configPath: "/home/u/.config/Code/User/mcp.json" },
                { name: "Zed", installed: false },
            ]
            const kept = row("Visual Studio Code")
            const place = kept.parent.y
            MotionClock.hold()
            VelmoMotion.reduceMotion = false
            fixture.setClientRecords(records.slice(0, 2).concat([{ name: "Cursor", configPath: "/home/u/.cursor/mcp.json" }],
                                                                 records.slice(2)))
            findChild(page, "clientRows").forceLayout()
            MotionClock.advance(0)
            const cursor = row("Cursor").parent
            compare([cursor.y, cursor.opacity], [place + 8, 0], "the new client rises from 8 points below its place")
            compare(row("Visual Studio Code"), kept, "the other clients keep their rows")
            compare(kept.parent.y, place)
            MotionClock.advance(VelmoMotion.standard.duration)
            compare([cursor.y, cursor.opacity], [place, 1])
            compare(kept.parent.y, place + cursor.height)

            fixture.setClientRecords(records)
            findChild(page, "clientRows").forceLayout()
            MotionClock.advance(VelmoMotion.standard.duration / 2)
            verify(cursor.opacity > 0 && cursor.opacity < 1, "a lost client fades out")
            MotionClock.advance(VelmoMotion.standard.duration)
            compare(kept.parent.y, place)
            tryVerify(() => findChild(page, "clientRow-Cursor") === null)

            cleanup()
            fixture.setClientRecords(records.slice(0, 3))
            findChild(page, "clientRows").forceLayout()
            compare(findChild(page, "clientRow-Zed"), null, "under reduced motion it goes in the same frame")
        }
    }
}
