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
    }
}
