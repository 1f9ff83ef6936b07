import QtQuick
import QtTest
import Velmo

// The workbench toolbar on the real store: each page's texts and controls,
// the sync state, the busy state, and what each control writes or calls.
Item {
    id: container

    width: 1100
    height: 400

    Component {
        id: toolbarComponent
        WorkbenchToolbar {
            width: container.width
        }
    }

    TestCase {
        name: "WorkbenchToolbar"
        when: windowShown

        property var toolbar

        function init() {
            fixture.reset()
            toolbar = createTemporaryObject(toolbarComponent, container)
            verify(toolbar)
        }

        function shown(name) {
            const item = findChild(toolbar, name)
            return item !== null && item.visible
        }

        function test_eachPagesTexts_data() {
            return [
                { tag: "Overview", section: Section.Overview, subtitle: "Your local agent workspace at a glance.", actions: [], pills: true },
                { tag: "MCP Servers", section: Section.Servers, subtitle: "Manage local and imported MCP servers.",
                  actions: ["addServer", "toggleInspector"], pills: false },
                { tag: "MCP Clients", section: Section.Clients, subtitle: "Choose which local MCP clients stay in sync.", actions: [], pills: false },
                { tag: "API Keys", section: Section.Secrets, subtitle: "Keyring-backed provider keys and client access.", actions: ["addKey"],
                  pills: false },
                { tag: "Security Audit", section: Section.Audit, subtitle: "Find and fix plaintext credentials in client config files.",
                  actions: [], pills: false },
                { tag: "Skills", section: Section.Skills, subtitle: "Portable workflows shared across agent clients.", actions: ["toggleInspector"],
                  pills: false },
                { tag: "Prompts", section: Section.Prompts, subtitle: "Reusable prompt templates for repeated agent work.", actions: ["addPrompt", "toggleInspector"],
                  pills: false },
                { tag: "Instructions", section: Section.Instructions, subtitle: "One instructions document, written to each client\u2019s native file.",
                  actions: [], pills: false },
                { tag: "Hotkeys", section: Section.Hotkeys, subtitle: "Keyboard shortcuts for command center and workspace actions.", actions: [],
                  pills: false },
                { tag: "Activity", section: Section.Activity, subtitle: "Local configuration and sync history.", actions: [], pills: false },
                { tag: "Profiles", section: Section.Profiles, subtitle: "Reusable workspace presets for different setups.", actions: [], pills: false },
                { tag: "Settings", section: Section.Settings, subtitle: "Local workspace preferences and recovery actions.", actions: [], pills: false },
            ]
        }
        function test_eachPagesTexts(data) {
            fixture.setWorkspaceIssueCount(3)
            Store.selection = data.section
            compare(findChild(toolbar, "toolbarTitle").text, data.tag)
            compare(findChild(toolbar, "toolbarSubtitle").text, data.subtitle)
            for (const action of ["addServer", "toggleInspector", "addKey", "addPrompt"])
                compare(shown("pageAction-" + action), data.actions.indexOf(action) >= 0, action)
            compare(shown("workModePill"), data.pills)
            compare(shown("reviewPill"), data.pills)
            if (data.pills) compare(findChild(toolbar, "reviewTitle").text, "3 to review")
            verify(shown("syncStateButton"))
            verify(shown("refreshButton"))
        }

        function test_theReviewPillNeedsSomethingToReview() {
            fixture.setWorkspaceIssueCount(0)
            verify(shown("workModePill"))
            verify(!shown("reviewPill"))
            fixture.setWorkspaceIssueCount(1)
            compare(findChild(toolbar, "reviewTitle").text, "1 to review")
        }

        // The pill counts the workspace issues alone; the overview's queue
        // counts the audit's findings and the conflicts beside them.
        function test_theReviewPillCountsOnlyTheWorkspaceIssues() {
            fixture.setWorkspaceIssueCount(0)
            fixture.setAuditReport([{ clientName: "Cursor", secretName: "GITHUB_TOKEN" }], 2)
            verify(!shown("reviewPill"), "an audit finding alone is no workspace issue")
            fixture.setWorkspaceIssueCount(2)
            compare(findChild(toolbar, "reviewTitle").text, "2 to review")
        }

        function test_theSyncState_data() {
            return [
                { tag: "synced", status: "Synced", busy: false, text: "Synced", enabled: true },
                { tag: "pending", status: "Pending changes", busy: false, text: "Pending changes", enabled: true },
                { tag: "conflict", status: "Needs review", busy: false, text: "Needs review", enabled: true },
                { tag: "discovering", status: "Needs review", busy: true, text: "Syncing\u2026", enabled: false },
            ]
        }
        function test_theSyncState(data) {
            Store.deploymentStatus = data.status
            Store.isDiscovering = data.busy
            compare(findChild(toolbar, "syncStateText").text, data.text)
            compare(findChild(toolbar, "syncStateButton").enabled, data.enabled)
            compare(shown("refreshLoader"), data.busy)
            compare(shown("refreshButton"), !data.busy)
        }

        function test_theWorkspaceBeingBusyAlsoShowsTheLoader() {
            Store.isWorkspaceBusy = true
            compare(findChild(toolbar, "syncStateText").text, "Syncing\u2026")
            verify(shown("refreshLoader"))
        }

        function test_pageActionsActThroughTheStore() {
            Store.selection = Section.Servers
            mouseClick(findChild(toolbar, "pageAction-addServer").item)
            compare(Store.showAddServer, true)
            mouseClick(findChild(toolbar, "pageAction-toggleInspector").item)
            compare(Store.showInspector, false)
            Store.selection = Section.Secrets
            mouseClick(findChild(toolbar, "pageAction-addKey").item)
            compare(Store.showSecretEditor, true, "the key editor opens for a new key")
            compare(Store.editingSecret, null)
            Store.selection = Section.Prompts
            fixture.setEditingPrompt("Review")
            fixture.clearLog()
            mouseClick(findChild(toolbar, "pageAction-addPrompt").item)
            compare(fixture.log, ["editingPrompt=null", "showPromptEditor=true"], "a new prompt: no prompt, then the editor")
        }

        function test_refreshAsksForDiscovery() {
            mouseClick(findChild(toolbar, "refreshButton"))
            compare(Store.isDiscovering, true)
        }

        function test_theReviewPillOpensTheIssuesFeed() {
            fixture.setWorkspaceIssueCount(2)
            fixture.clearLog()
            mouseClick(findChild(toolbar, "reviewPill"))
            compare(fixture.log, ["activityFeed=" + ActivityFeed.Issues, "selection=" + Section.Activity])
        }

        function test_theSyncStateButtonOpensThePopoverWhichClosesOnEscape() {
            mouseClick(findChild(toolbar, "syncStateButton"))
            compare(Store.showDeploymentState, true)
            const popover = findChild(toolbar, "deploymentStatePopover")
            tryCompare(popover, "opened", true)
            keyClick(Qt.Key_Escape)
            compare(Store.showDeploymentState, false)
            tryCompare(popover, "visible", false)
            Store.showDeploymentState = true
            tryCompare(popover, "opened", true, 1000, "the store opens it as well")
            mouseClick(container, container.width - 5, container.height - 5)
            compare(Store.showDeploymentState, false, "a click outside closes it")
        }

        function test_theWorkModeMenu() {
            fixture.setProfiles([
                { name: "Focus", isActive: true },
                { name: "Travel", isActive: false },
            ])
            compare(findChild(toolbar, "workModeName").text, "Focus")
            mouseClick(findChild(toolbar, "workModePill"))
            const menu = findChild(toolbar, "workModeMenu")
            tryCompare(menu, "opened", true)
            compare(menu.count, 4, "two modes, a separator and the manage item")
            const focus = menu.itemAt(0)
            const travel = menu.itemAt(1)
            compare(focus.text, "Focus")
            verify(focus.checked)
            verify(!focus.enabled, "the active mode cannot be chosen")
            verify(travel.enabled)
            verify(menu.itemAt(2).visible, "the separator")
            compare(menu.itemAt(3).text, "Manage Work Modes\u2026")
            tryVerify(() => travel.y > focus.y, 1000, "the menu has laid out its rows")
            fixture.clearLog()
            mouseClick(travel)
            compare(fixture.written("isWorkspaceBusy"), ["true"], "the store began the activation")
            Store.isWorkspaceBusy = true
            verify(!menu.itemAt(1).enabled, "nothing can be chosen while the workspace is busy")
        }

        function test_withoutWorkModesOnlyManageIsOffered() {
            compare(findChild(toolbar, "workModeName").text, "No work mode")
            mouseClick(findChild(toolbar, "workModePill"))
            const menu = findChild(toolbar, "workModeMenu")
            tryCompare(menu, "opened", true)
            verify(!findChild(toolbar, "workModeSeparator").visible)
            mouseClick(findChild(toolbar, "manageWorkModes"))
            compare(Store.selection, Section.Profiles)
        }
    }
}
