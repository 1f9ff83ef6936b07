import QtQuick
import Velmo

// The question before an API key is removed, while the store holds the key
// awaiting removal: how many servers and projects use it, and three
// choices; for a key nothing uses, a plain question with "Remove" and
// "Cancel". Any choice or Escape closes it.
ModalAlert {
    id: alert

    readonly property var secret: Store.pendingSecretDeletion
    readonly property bool hasSecret: secret !== null && secret !== undefined
    readonly property bool isUsed: usageCount(Store.keyUsageByName) + usageCount(Store.projectUsageByName) > 0

    function usageCount(usage) {
        const entries = hasSecret && usage ? usage[secret.environmentName] : undefined
        return entries ? entries.length : 0
    }
    function finish() {
        Store.showDeleteSecretWarning = false
    }
    function cancel() {
        Store.pendingSecretDeletion = null
        finish()
    }

    requested: Store.showDeleteSecretWarning && hasSecret
    title: qsTr("Remove API Key?")
    message: hasSecret ? RootModalsViewModel.secretRemovalMessage(usageCount(Store.keyUsageByName),
                                                         usageCount(Store.projectUsageByName)) : ""
    onDismissRequested: cancel()

    buttons: Row {
        spacing: 8
        GlassButton {
            objectName: "cancelSecretRemoval"
            text: qsTr("Cancel")
            onClicked: alert.cancel()
        }
        GlassButton {
            objectName: "detachAndRemoveSecret"
            visible: alert.isUsed
            destructive: true
            text: qsTr("Detach and Remove")
            onClicked: {
                Store.detachAndDeletePendingSecret()
                alert.finish()
            }
        }
        GlassButton {
            objectName: "removeSecretAnyway"
            destructive: true
            text: alert.isUsed ? qsTr("Remove Anyway") : qsTr("Remove")
            onClicked: {
                Store.deletePendingSecret()
                alert.finish()
            }
        }
    }
}
