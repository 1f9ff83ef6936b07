import QtQuick
import QtTest
import Velmo

// The server inspector on the real store: the empty state, the tab rule,
// the action bar, the configuration's secrets by name only, and the tool
// switches, which follow the store alone.
Item {
    id: container

    width: 400
    height: 900

    Component {
        id: inspectorComponent
        ServerInspectorView {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "ServerInspector"
        when: windowShown

        property var pane

        function init() {
            fixture.reset()
            pane = createTemporaryObject(inspectorComponent, container)
            verify(pane)
        }

        function cleanup() {
            VelmoMotion.reduceMotion = true
            MotionClock.release()
        }

        function item(name) {
            const found = findChild(pane, name)
            verify(found, name)
            return found
        }

        function test_withoutAVisibleServerTheEmptyStateShows() {
            verify(item("emptyInspector").visible)
            compare(findChild(pane, "inspectorTabs"), null)
        }

        function test_aDiscoveredServerShowsItsOverviewForTheToolsTab() {
            fixture.setServerRecords([{ name: "found", isDiscovered: true }, { name: "mine" }])
            Store.selectedServerID = fixture.serverID("mine")
            pane.tab = "Tools"
            tryVerify(() => findChild(pane, "toolsGroup") !== null)
            Store.selectedServerID = fixture.serverID("found")
            tryVerify(() => findChild(pane, "readinessGroup") !== null)
            compare(item("inspectorTabs").options, ["Overview", "Config"])
            compare(pane.tab, "Tools", "the choice stays")
            Store.selectedServerID = fixture.serverID("mine")
            tryVerify(() => findChild(pane, "toolsGroup") !== null)
        }

        function test_theActionBarFollowsTheServer() {
            fixture.setServerRecords([{ name: "off" }, { name: "on", isActive: true }])
            Store.selectedServerID = fixture.serverID("off")
            tryCompare(item("primaryAction"), "title", "Activate")
            verify(!item("deactivateAction").visible)
            Store.selectedServerID = fixture.serverID("on")
            tryVerify(() => findChild(pane, "deactivateAction") && findChild(pane, "deactivateAction").visible)
            fixture.clearLog()
            mouseClick(item("removeAction"))
            compare(fixture.written("pendingRemovalServer"), ["on"])
        }

        function test_secretsShowByNameOnly() {
            fixture.setServerRecords([{ name: "keys", command: "npx keys --api-key sk-live-0123456789",
                                        secretNames: ["ACME_TOKEN"], sourceClients: ["Cursor"] }])
            pane.tab = "Config"
            tryVerify(() => findChild(pane, "launchLine") !== null)
            compare(item("launchLine").text, "npx keys --api-key ••••")
            verify(findChild(pane, "secretRow-ACME_TOKEN"))
            verify(!item("noSecretsRow").visible)
            verify(item("sourceGroup").visible)
        }

        function test_aToolSwitchChangesOnlyWhenTheStoreDoes() {
            fixture.setServerRecords([{ name: "db", checked: true, health: "Healthy",
                                        tools: [{ name: "query", summary: "Run SQL" }, { name: "drop", summary: "" }] }])
            pane.tab = "Tools"
            tryVerify(() => findChild(pane, "toolRow-query") !== null)
            compare(item("enabledCount").text, "2 enabled")
            verify(findChild(item("toolRow-drop"), "toolSummaryPlaceholder").visible)
            const toggle = findChild(item("toolRow-query"), "toolSwitch")
            fixture.clearLog()
            mouseClick(toggle)
            compare(fixture.backgroundJobsStarted(), 1, "the click asks the store")
            verify(toggle.checked, "and the switch waits for it")
            compare(findChild(item("toolRow-query"), "toolState").text, "Enabled")

            // The server is not in the workspace: the store says so, and the
            // switch stays where it was.
            fixture.runUntilIdle()
            compare(Store.workspaceError, "This server is no longer in the local workspace.")
            verify(findChild(item("toolRow-query"), "toolSwitch").checked)

            fixture.setServerTool("db", "query", false)
            tryCompare(findChild(item("toolRow-query"), "toolSwitch"), "checked", false)
            compare(findChild(item("toolRow-query"), "toolState").text, "Disabled")
            compare(item("disabledCount").text, "1 disabled")
        }

        // The tooltip says what the switch would do, over the whole row;
        // the switch is named by the tool and valued by its state.
        function test_aToolRowExplainsItsSwitch() {
            fixture.setServerRecords([{ name: "db", checked: true, health: "Healthy",
                                        tools: [{ name: "query", summary: "Run SQL" }, { name: "drop", enabled: false }] }])
            pane.tab = "Tools"
            tryVerify(() => findChild(pane, "toolRow-drop") !== null)
            for (const tool of [{ name: "query", tip: "Disable query", value: "Enabled" },
                                { name: "drop", tip: "Enable drop", value: "Disabled" }]) {
                const row = item("toolRow-" + tool.name)
                const toggle = findChild(row, "toolSwitch")
                compare(toggle.Accessible.name, tool.name + " availability")
                compare(toggle.accessibleValue, tool.value)
                mouseMove(findChild(row, "toolName"), 5, 5)
                tryVerify(() => findChild(row, "toolTip") !== null, 2000, "hovering the name shows the row's tooltip")
                compare(findChild(row, "toolTip").text, tool.tip)
                mouseMove(toggle, 5, 5)
                compare(findChild(row, "toolTip").text, tool.tip, "and so does the switch, in the row")
            }
        }

        function test_aServerNeverCheckedIsNotReady() {
            fixture.setServerRecords([{ name: "new" }])
            tryVerify(() => findChild(pane, "statusRow") !== null)
            compare(findChild(item("statusRow"), "stateValue").text, "Not ready")
            compare(findChild(item("statusRow"), "stateDetail").text, "Select Activate to connect and verify this server.")
            compare(findChild(item("clientsRow"), "rowValue").text, "None")
            compare(findChild(item("lastCheckedRow"), "rowValue").text, "Never")
            verify(!item("startupRow").visible)
            compare(item("primaryAction").title, "Activate")
        }

        function test_aGroupFoldsToItsHeaderAndBack() {
            fixture.setServerRecords([{ name: "one" }])
            tryVerify(() => findChild(pane, "readinessGroup") !== null)
            const group = item("readinessGroup")
            const chevron = findChild(group, "groupChevron")
            verify(findChild(group, "groupBody").visible)
            compare(chevron.rotation, 0)
            mouseClick(findChild(group, "groupHeader"))
            verify(!findChild(group, "groupBody").visible)
            compare(chevron.rotation, -90, "the chevron points right")
            tryCompare(group, "implicitHeight", 34, 5000, "only the header is left")
            mouseClick(findChild(group, "groupHeader"))
            verify(findChild(group, "groupBody").visible)
        }

        function test_anotherServerShowsFromItsTopWithItsGroupsExpanded() {
            const tools = []
            for (let index = 0; index < 30; ++index) tools.push({ name: "tool" + index, summary: "s" })
            fixture.setServerRecords([{ name: "first", checked: true, health: "Healthy", tools: tools },
                                      { name: "second", checked: true, health: "Healthy", tools: tools }])
            Store.selectedServerID = fixture.serverID("first")
            pane.tab = "Tools"
            tryVerify(() => findChild(pane, "toolRow-tool29") !== null)
            const flickable = item("inspectorScroller").contentItem
            flickable.contentY = 400
            compare(flickable.contentY, 400)
            Store.selectedServerID = fixture.serverID("second")
            tryCompare(item("inspectorName"), "text", "second")
            compare(item("inspectorScroller").contentItem.contentY, 0, "the new server shows from its top")

            mouseClick(findChild(item("toolsGroup"), "groupHeader"))
            verify(!findChild(item("toolsGroup"), "groupBody").visible)
            Store.selectedServerID = fixture.serverID("first")
            tryCompare(item("inspectorName"), "text", "first")
            verify(findChild(item("toolsGroup"), "groupBody").visible, "a group folded for one server is open for the next")
            compare(pane.tab, "Tools")
        }

        function test_fortyRowsShowOfManyTools() {
            const tools = []
            for (let index = 0; index < 41; ++index) tools.push({ name: "tool" + index, summary: "s" })
            fixture.setServerRecords([{ name: "many", checked: true, health: "Healthy", tools: tools }])
            pane.tab = "Tools"
            tryVerify(() => findChild(pane, "toolsLimitNote") !== null)
            compare(item("toolsLimitNote").text, "Showing 40 of 41 tools.")
            verify(findChild(pane, "toolRow-tool39"))
            compare(findChild(pane, "toolRow-tool40"), null)
        }

        // Where a swap's slot is drawn.
        function pose(slot) {
            return { opacity: slot.opacity, x: slot.transform[0].x, y: slot.transform[0].y }
        }
        function shownName(slot) { return findChild(slot.item, "inspectorName").text }

        function test_anotherServersDetailReplacesTheOld() {
            fixture.setServerRecords([{ name: "first" }, { name: "second" }])
            Store.selectedServerID = fixture.serverID("first")
            tryCompare(item("inspectorName"), "text", "first")
            const swap = item("detailSwap")
            MotionClock.hold()
            VelmoMotion.reduceMotion = false
            const old = swap.shown
            Store.selectedServerID = fixture.serverID("second")
            wait(0)
            MotionClock.advance(0)
            const fresh = swap.shown
            compare([shownName(fresh), shownName(old)], ["second", "first"], "the old detail still shows its server")
            compare(pose(fresh), { opacity: 0, x: 12, y: 0 }, "the new one starts unseen, 12 points to the trailing side")
            compare(pose(old), { opacity: 1, x: 0, y: 0 })
            MotionClock.advance(VelmoMotion.inspector.duration - 20)
            verify(swap.moving)
            verify(old.opacity > 0 && old.opacity < 1 && old.transform[0].x < 0)
            MotionClock.advance(20)
            compare(pose(fresh), { opacity: 1, x: 0, y: 0 })
            compare(old.item, null, "the old detail left 7 points to the leading side")
            compare(old.transform[0].x, -7)
            verify(!swap.moving, "at rest nothing runs")

            VelmoMotion.reduceMotion = true
            Store.selectedServerID = fixture.serverID("first")
            compare(shownName(swap.shown), "first", "under reduced motion the detail changes in the same frame")
            compare(pose(swap.shown), { opacity: 1, x: 0, y: 0 })
            compare(swap.leaving.item, null)
        }

        function test_aRemovedServersDetailLeavesAsItWas() {
            fixture.setServerRecords([{ name: "gone" }, { name: "kept" }])
            Store.selectedServerID = fixture.serverID("gone")
            tryCompare(item("inspectorName"), "text", "gone")
            const swap = item("detailSwap")
            MotionClock.hold()
            VelmoMotion.reduceMotion = false
            const old = swap.shown
            fixture.setServerRecords([{ name: "kept" }])
            wait(0)
            MotionClock.advance(0)
            MotionClock.advance(VelmoMotion.inspector.duration / 2)
            compare([shownName(swap.shown), shownName(old)], ["kept", "gone"], "the removed server's detail leaves unchanged")
            MotionClock.advance(VelmoMotion.inspector.duration / 2)
            compare(old.item, null)
        }

        // The phase row opens with the first phase, is replaced by each next
        // one (the old row fading out 4 points upward as the new one fades
        // in from 4 points above) and closes when the check ends.
        function test_eachPhaseReplacesThePhaseRow() {
            fixture.setServerRecords([{ name: "probe" }])
            tryVerify(() => findChild(pane, "phaseRow") !== null)
            const row = item("phaseRow")
            const swap = item("phaseSwap")
            const duration = VelmoMotion.standard.duration
            verify(!row.visible, "no check, no phase row")
            MotionClock.hold()
            VelmoMotion.reduceMotion = false

            fixture.setHealthCheckPhase("probe", "Accessing Keychain")
            wait(0)
            MotionClock.advance(0)
            compare(row.height, 0, "the row opens from nothing")
            compare(pose(swap.shown), { opacity: 0, x: 0, y: -4 })
            MotionClock.advance(duration)
            compare(row.height, 38)
            compare(pose(swap.shown), { opacity: 1, x: 0, y: 0 })
            compare(findChild(swap.item, "phaseText").text, "Accessing keyring")
            verify(!swap.moving)

            const keychain = swap.shown
            fixture.setHealthCheckPhase("probe", "Connecting")
            wait(0)
            MotionClock.advance(0)
            const connecting = swap.shown
            compare(findChild(connecting.item, "phaseText").text, "Connecting")
            compare(findChild(keychain.item, "phaseText").text, "Accessing keyring", "the old phase leaves as it was")
            compare(pose(connecting), { opacity: 0, x: 0, y: -4 })
            compare(pose(keychain), { opacity: 1, x: 0, y: 0 })
            compare(row.height, 38, "the row stays open between phases")
            MotionClock.advance(duration)
            compare(pose(connecting), { opacity: 1, x: 0, y: 0 })
            compare(keychain.item, null)
            compare(keychain.transform[0].y, -4, "it left 4 points upward")

            fixture.setHealthCheckPhase("probe", "")
            wait(0)
            MotionClock.advance(0)
            compare(pose(connecting), { opacity: 1, x: 0, y: 0 }, "the last phase leaves from its place")
            MotionClock.advance(duration)
            compare(row.height, 0)
            verify(!row.visible)
            compare(swap.item, null)
            verify(!swap.moving, "at rest nothing runs")

            VelmoMotion.reduceMotion = true
            fixture.setHealthCheckPhase("probe", "Listing tools")
            compare(row.height, 38, "under reduced motion the row is there in the same frame")
            compare(findChild(swap.item, "phaseText").text, "Listing tools")
            compare(pose(swap.shown), { opacity: 1, x: 0, y: 0 })
        }

        function test_aNewReadinessFadesIn() {
            fixture.setServerRecords([{ name: "db", isActive: true, health: "Healthy" }])
            tryVerify(() => findChild(pane, "statusRow") !== null)
            const status = item("statusRow")
            MotionClock.hold()
            VelmoMotion.reduceMotion = false
            fixture.setDiscoveredServers([{ name: "db", sourceClients: ["Cursor"] }])
            MotionClock.advance(0)
            compare(findChild(status, "stateValue").text, "Ready to use")
            compare(status.opacity, 0)
            MotionClock.advance(VelmoMotion.confirmation.duration - 20)
            verify(status.opacity > 0 && status.opacity < 1)
            MotionClock.advance(20)
            compare(status.opacity, 1)

            VelmoMotion.reduceMotion = true
            fixture.setDiscoveredServers([])
            compare(findChild(status, "stateValue").text, "Not ready")
            compare(status.opacity, 1, "under reduced motion in the same frame")
        }
    }
}
