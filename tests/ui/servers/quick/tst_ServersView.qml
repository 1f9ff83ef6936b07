import QtQuick
import QtTest
import Velmo

// The servers page on the real store: the empty workspace, the filter and
// the count, the rows' trailing states, the selection and the inspector.
Item {
    id: container

    width: 1200
    height: 760

    Component {
        id: pageComponent
        ServersView {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "ServersView"
        when: windowShown

        property var page

        function init() {
            fixture.reset()
            page = createTemporaryObject(pageComponent, container)
            verify(page)
        }

        function cleanup() {
            VelmoMotion.reduceMotion = true
            MotionClock.release()
        }

        function item(name) {
            const found = findChild(page, name)
            verify(found, name)
            return found
        }

        // The store's servers change; the list lays out its new rows now,
        // as it would for its next frame.
        function changeServers(change) {
            change()
            item("serverList").forceLayout()
        }
        function setServers(records) {
            changeServers(() => fixture.setServerRecords(records))
        }

        function rowNames() {
            const list = item("serverList")
            const names = []
            for (let index = 0; index < list.count; ++index) {
                list.currentIndex = index
                names.push(list.currentItem.name)
            }
            return names
        }

        function test_anEmptyWorkspaceSaysSoInsteadOfTheEmptyList() {
            verify(item("noServersPlaceholder").visible)
            compare(item("noServersTitle").text, "No MCP servers found")
            compare(item("noServersDetail").text,
                    "Add an MCP server or configure one in a supported MCP client, then refresh.")
            compare(item("serverCount").text, "0 MCP servers")
            verify(item("emptyFilteredState").visible, "the placeholder does not replace the list pane")
            compare(item("emptyFilteredTitle").text, "No MCP servers match All")
            verify(item("emptyInspector").visible, "nor the inspector's own empty state")
            verify(!item("discoveryLoading").visible)
        }

        function test_theFirstScanShowsTheLoader() {
            Store.isDiscovering = true
            tryCompare(item("discoveryLoading"), "visible", true)
            verify(!item("noServersPlaceholder").visible)
            verify(item("emptyInspector").visible)
        }

        function test_theRouterEntryIsNeverListed() {
            setServers([
                { name: "files", command: "npx files" },
                { name: "velmo-router", command: "/home/u/.corvane/bin/velmo-worker --router" },
            ])
            compare(rowNames(), ["files"])
            compare(item("serverCount").text, "1 MCP server")
            for (const filter of [1, 2]) {
                findChild(page, "readinessFilter").activated(filter)
                verify(rowNames().indexOf("velmo-router") < 0, "filter " + filter)
            }
        }

        function test_theReadinessFilterKeepsTheStoresOrder() {
            setServers([
                { name: "ready", isActive: true, health: "Healthy" },
                { name: "nobody", isActive: true, health: "Healthy" },
                { name: "off", isActive: false, health: "Healthy" },
            ])
            fixture.setDiscoveredServers([{ name: "READY", sourceClients: ["Cursor"] },
                                          { name: "off", sourceClients: ["Cursor"] }])
            const filter = item("readinessFilter")
            filter.activated(1)
            compare(rowNames(), ["ready"])
            filter.activated(2)
            compare(rowNames(), ["nobody", "off"])
            compare(item("serverCount").text, "2 MCP servers")
            Store.searchText = "zzz"
            tryCompare(item("serverCount"), "text", "0 MCP servers")
            compare(item("emptyFilteredTitle").text, "No MCP servers match Not ready")
        }

        function test_eachRowShowsTheNextStepOfItsState() {
            setServers([
                { name: "ready", isActive: true, health: "Healthy" },
                { name: "deploy", isActive: true, health: "Healthy" },
                { name: "package", isDiscovered: true, isGlobalNPMInstallation: true },
                { name: "found", isDiscovered: true },
                { name: "fresh" },
            ])
            fixture.setDiscoveredServers([{ name: "ready", sourceClients: ["Cursor"] }])
            compare(findChild(item("serverRow-ready"), "readyMark").Accessible.name, "ready is ready to use")
            const titles = { deploy: "Sync clients", package: "Connect", found: "Manage", fresh: "Activate" }
            for (const name in titles)
                compare(findChild(item("serverRow-" + name), "trailingButton").text, titles[name], name)

            Store.isWorkspaceBusy = true
            verify(!findChild(item("serverRow-found"), "trailingButton").enabled, "Manage waits for the workspace")
            Store.isWorkspaceBusy = false

            fixture.clearLog()
            mouseClick(findChild(item("serverRow-fresh"), "trailingButton"))
            compare(fixture.written("checkingServerIDs").length, 1, "Activate starts a check")
            tryVerify(() => findChild(item("serverRow-fresh"), "workingMark") !== null)
        }

        // A server that comes fades in rising 8 points into its place, one
        // that goes fades out, each on the standard preset; under reduced
        // motion at once.
        function test_aServerThatComesOrGoesFadesInOrOutOnTheStandardPreset() {
            setServers([{ name: "alpha" }])
            const list = item("serverList")
            tryCompare(list, "count", 1)
            waitForRendering(page)
            const duration = VelmoMotion.standard.duration
            MotionClock.hold()
            VelmoMotion.reduceMotion = false

            changeServers(() => fixture.appendServerRecord({ name: "beta" }))
            MotionClock.advance(0)
            const beta = item("serverRow-beta")
            compare([beta.opacity, beta.y], [0, 64 + 8], "the new row starts unseen 8 points below its place")
            MotionClock.advance(duration / 2)
            verify(beta.opacity > 0.8 && beta.opacity < 1, "on the preset's curve, not a straight line: " + beta.opacity)
            MotionClock.advance(duration / 2)
            compare([beta.opacity, beta.y], [1, 64])

            const alpha = item("serverRow-alpha")
            changeServers(() => fixture.removeServerRecord("alpha"))
            MotionClock.advance(0)
            compare(alpha.opacity, 1, "the row that goes starts from its place")
            MotionClock.advance(duration / 2)
            verify(alpha.opacity > 0 && alpha.opacity < 0.2, "and fades out on the preset: " + alpha.opacity)
            MotionClock.advance(duration / 2)
            compare(list.count, 1)
            compare(beta.y, 0, "the row below moved up into its place")
            mouseClick(beta, 200, 20)
            compare(Store.selectedServerID, fixture.serverID("beta"), "the row that went takes no click")

            VelmoMotion.reduceMotion = true
            changeServers(() => fixture.appendServerRecord({ name: "gamma" }))
            const gamma = item("serverRow-gamma")
            compare([gamma.opacity, gamma.y], [1, 64], "under reduced motion in the same frame")
        }

        // The list and its empty state trade places with fades on the
        // standard preset's curve.
        function test_theListAndTheEmptyStateFadeOnTheStandardPreset() {
            setServers([{ name: "alpha" }])
            const list = item("serverList")
            tryCompare(list, "count", 1)
            const empty = item("emptyFilteredState")
            compare([list.opacity, empty.opacity], [1, 0])
            const duration = VelmoMotion.standard.duration
            MotionClock.hold()
            VelmoMotion.reduceMotion = false
            changeServers(() => Store.searchText = "zzz")
            MotionClock.advance(0)
            MotionClock.advance(duration / 2)
            verify(empty.opacity > 0.8 && empty.opacity < 1, "the empty state fades in on the curve: " + empty.opacity)
            verify(list.opacity > 0 && list.opacity < 0.2, "as the list fades out: " + list.opacity)
            MotionClock.advance(duration / 2)
            compare([list.opacity, empty.opacity], [0, 1])
            verify(!list.visible)
        }

        function test_aRowsNextStepReplacesTheLastWithAFadeAndAScale() {
            setServers([{ name: "fresh" }])
            MotionClock.hold()
            VelmoMotion.reduceMotion = false
            const swap = findChild(item("serverRow-fresh"), "trailingSwap")
            const button = swap.shown
            mouseClick(findChild(button, "trailingButton"))
            wait(0)
            MotionClock.advance(0)
            const mark = swap.shown
            verify(findChild(mark, "workingMark"), "the check shows the working mark")
            compare([mark.opacity, mark.scale], [0, 0.92], "coming in from 0.92 and unseen")
            compare([button.opacity, button.scale], [1, 1], "the button leaves from where it stood")
            MotionClock.advance(VelmoMotion.confirmation.duration)
            compare([mark.opacity, mark.scale], [1, 1])
            compare(button.item, null, "the button went")
        }

        function test_aRowsButtonExplainsItselfOnlyOnceHovered() {
            setServers([{ name: "fresh" }, { name: "other" }])
            const button = findChild(item("serverRow-fresh"), "trailingButton")
            compare(findChild(item("serverRow-fresh"), "toolTip"), null, "no row carries a tooltip before it is hovered")
            mouseMove(button, button.width / 2, button.height / 2)
            tryVerify(() => findChild(item("serverRow-fresh"), "toolTip") !== null)
            const tip = findChild(item("serverRow-fresh"), "toolTip")
            tryCompare(tip, "opened", true)
            compare(tip.text, "Connect fresh and make it ready in an MCP Client")
            compare(findChild(item("serverRow-other"), "toolTip"), null)
            mouseMove(item("serverCount"), 1, 1)
            tryCompare(findChild(item("serverRow-fresh"), "trailingButton"), "hovered", false)
            tryVerify(() => findChild(item("serverRow-fresh"), "toolTip") === null, 5000, "the pointer gone, the tooltip goes")
        }

        function test_rowsScrolledOutAndBackShowTheirOwnServers() {
            const records = []
            for (let index = 0; index < 60; ++index)
                records.push({ name: "server-" + index, isActive: index % 2 === 0, health: index % 4 === 0 ? "Healthy" : "Unknown" })
            setServers(records)
            Store.selectedServerID = fixture.serverID("server-1")
            const list = item("serverList")
            list.contentY = list.contentHeight - list.height
            tryVerify(() => findChild(page, "serverRow-server-59") !== null)
            list.contentY = 0
            for (let index = 0; index < 8; ++index) {
                list.currentIndex = index
                const row = list.currentItem
                compare(row.name, "server-" + index)
                compare(findChild(row, "serverName").text, row.name)
                compare(row.selected, index === 1, row.name)
                compare(findChild(row, "trailingButton").text, row.trailingTitle, row.name)
            }
        }

        function test_aClickSelectsTheRowAndOpensTheInspector() {
            setServers([{ name: "one", category: "Database" }, { name: "two" }])
            Store.showInspector = false
            mouseClick(item("serverRow-two"), 200, 20)
            compare(Store.selectedServerID, fixture.serverID("two"))
            compare(Store.showInspector, true)
            tryCompare(item("inspectorName"), "text", "two")
            verify(item("serverRow-two").selected)
        }
    

        function isInside(child, ancestor) {
            for (let at = child; at; at = at.parent)
                if (at === ancestor) return true
            return false
        }

        // The list is one Tab stop: Tab from the filter reaches it, the
        // arrows move the selection, Return opens the row and runs its next
        // step (a fresh server's Activate starts its check), and the next
        // Tab leaves the rows' buttons behind for the inspector.
        function test_theKeyboardSelectsARowAndMovesOnToTheInspector() {
            setServers([{ name: "alpha" }, { name: "beta" }, { name: "gamma" }, { name: "delta" }])
            Store.showInspector = false
            const keys = item("serverListKeyboard")
            item("readinessFilter").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            verify(keys.activeFocus, "the list takes the focus")
            compare(Store.selectedServerID, fixture.serverID("alpha"), "reached with nothing selected, it starts on the first row")
            tryVerify(() => findChild(item("serverRow-alpha"), "rowFocusRing").visible, 1000, "the selected row shows the ring")
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            fixture.clearLog()
            keyClick(Qt.Key_Return)
            compare(Store.selectedServerID, fixture.serverID("gamma"))
            compare(Store.showInspector, true)
            compare(fixture.written("checkingServerIDs").length, 1, "Return runs the row's Activate")
            verify(!findChild(item("serverRow-alpha"), "rowFocusRing").visible, "the ring moves with the selection")
            tryCompare(item("inspectorName"), "text", "gamma")
            keyClick(Qt.Key_Tab)
            const focused = container.Window.window.activeFocusItem
            verify(isInside(focused, item("serverInspector")), "Tab goes on to the inspector")
            compare(focused.objectName, "hideInspector", "its first action")
        }

        function test_theKeysMoveTheSelection_data() {
            return [
                { tag: "Up stops at the first row", from: 0, key: Qt.Key_Up, to: 0 },
                { tag: "Down stops at the last row", from: 11, key: Qt.Key_Down, to: 11 },
                { tag: "End", from: 2, key: Qt.Key_End, to: 11 },
                { tag: "Home", from: 9, key: Qt.Key_Home, to: 0 },
                { tag: "Page Down", from: 1, key: Qt.Key_PageDown, pages: 1 },
                { tag: "Page Up stops at the first row", from: 3, key: Qt.Key_PageUp, to: 0 },
            ]
        }
        function test_theKeysMoveTheSelection(data) {
            const records = []
            for (let index = 0; index < 12; ++index) records.push({ name: "server-" + index })
            setServers(records)
            const keys = item("serverListKeyboard")
            Store.selectedServerID = fixture.serverID("server-" + data.from)
            keys.forceActiveFocus(Qt.TabFocusReason)
            keyClick(data.key)
            const to = data.pages ? Math.min(11, data.from + keys.pageRows) : data.to
            compare(Store.selectedServerID, fixture.serverID("server-" + to))
            compare(keys.currentIndex, to)
        }

        function test_aRowsButtonNamesItsServer() {
            setServers([{ name: "GitHub" }])
            const button = findChild(item("serverRow-GitHub"), "trailingButton")
            compare(button.Accessible.name, "Activate GitHub")
        }
    }
}
