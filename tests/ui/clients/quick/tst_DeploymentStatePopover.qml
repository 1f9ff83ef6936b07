import QtQuick
import QtTest
import Velmo

// The sync-state popover on the real store: its rows and the order in
// which its two buttons start their work and close it.
Item {
    id: container

    width: 800
    height: 600

    Item {
        id: anchorItem
        x: 300
        y: 20
        width: 100
        height: 28
    }

    Component {
        id: popoverComponent
        DeploymentStatePopover {
            anchor: anchorItem
            presented: Store.showDeploymentState
            onDismissed: Store.showDeploymentState = false
        }
    }

    TestCase {
        name: "DeploymentStatePopover"
        when: windowShown

        property var popover

        function init() {
            fixture.reset()
            Store.showDeploymentState = true
            popover = createTemporaryObject(popoverComponent, container)
            tryCompare(popover, "opened", true)
        }
        function child(name) {
            const found = findChild(popover.contentItem, name)
            verify(found, name)
            return found
        }

        function test_anEmptyWorkspaceOffersNeitherButton() {
            compare(popover.width, 340)
            compare(child("stateDetail-Local workspace").text, "0 servers")
            compare(child("stateDetail-Snapshots").text, "0 restore points")
            compare(child("stateDetail-Codex config").text, "Synced")
            verify(!child("restoreLatest").enabled)
            verify(!child("reviewChanges").enabled)
        }

        function test_theRowsFollowTheStoreWhileOpen() {
            fixture.setWorkspaceClients([], 1)
            fixture.setCodexBackupCount(1)
            fixture.setRestorePointCount(5)
            Store.deploymentStatus = "Pending changes"
            compare(child("stateDetail-Local workspace").text, "1 servers", "the details stay plural for one")
            compare(child("stateDetail-Snapshots").text, "1 restore points",
                    "the Codex restore points that Restore Latest puts back, not every restore point")
            compare(child("stateDetail-Codex config").text, "Review needed")
            compare(child("deploymentStatusText").text, "Pending changes")
            verify(child("restoreLatest").enabled)
            Store.isWorkspaceBusy = true
            verify(!child("restoreLatest").enabled)
            verify(!child("reviewChanges").enabled)
        }

        function test_restoreStartsBeforeClosingAndReviewClosesFirst_data() {
            return [
                { tag: "Restore Latest", button: "restoreLatest", log: ["isWorkspaceBusy=true", "showDeploymentState=false"] },
                { tag: "Review Changes", button: "reviewChanges", log: ["showDeploymentState=false", "isWorkspaceBusy=true"] },
            ]
        }
        function test_restoreStartsBeforeClosingAndReviewClosesFirst(data) {
            fixture.setWorkspaceClients([], 1)
            fixture.setCodexBackupCount(1)
            fixture.clearLog()
            mouseClick(child(data.button))
            const relevant = fixture.log.filter(entry => entry.startsWith("isWorkspaceBusy=true")
                                                        || entry.startsWith("showDeploymentState="))
            compare(relevant, data.log)
            tryCompare(popover, "visible", false)
        }
    }
}
