import QtQuick
import Velmo

// Whether the client files carry the workspace: a status dot and text
// ("Syncing…" with the loader while busy, when the button is disabled).
// It opens the deployment-state popover, which is open exactly while the
// store's showDeploymentState is; closing the popover any way clears it.
ToolbarCapsule {
    id: button

    property bool busy

    readonly property var syncState: WorkbenchToolbarViewModel.syncState(Store.deploymentStatus, busy)
    readonly property color dotColor: syncState.tone === "warning" ? AppTheme.warning
                                      : syncState.tone === "critical" ? SystemStyle.systemRed : AppTheme.healthy

    enabled: syncState.enabled
    Accessible.name: syncState.text
    onClicked: Store.showDeploymentState = !Store.showDeploymentState

    ChromaticOrbitLoader {
        visible: button.busy
        anchors.verticalCenter: parent.verticalCenter
        size: 15
    }
    Rectangle {
        visible: !button.busy
        anchors.verticalCenter: parent.verticalCenter
        width: 7
        height: 7
        radius: 3.5
        color: button.dotColor
    }
    ShellLabel {
        objectName: "syncStateText"
        anchors.verticalCenter: parent.verticalCenter
        text: button.syncState.text
        size: 11
        font.weight: Font.DemiBold
    }

    DeploymentStatePopover {
        objectName: "deploymentStatePopover"
        anchor: button
        presented: Store.showDeploymentState
        onDismissed: Store.showDeploymentState = false
    }
}
