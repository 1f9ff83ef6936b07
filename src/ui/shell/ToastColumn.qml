import QtQuick
import Velmo

// The toasts at the top trailing corner: the notice slot (an error before
// a notice, so an error hides a notice until it goes) and the savings
// slot under it. Dismissing a toast clears its store value.
Column {
    id: column

    readonly property bool reduceMotion: VelmoMotion.reduceMotion
    readonly property bool hasError: Store.workspaceError !== null && Store.workspaceError !== undefined
    readonly property bool hasNotice: Store.workspaceNotice !== null && Store.workspaceNotice !== undefined

    // What the notice slot shows; kept while the toast leaves.
    readonly property string currentMessage: hasError ? Store.workspaceError : hasNotice ? Store.workspaceNotice : ""
    property string heldMessage
    property string heldKind: "success"
    function holdMessage() {
        if (currentMessage === "") return
        heldMessage = currentMessage
        heldKind = hasError ? "error" : "success"
    }
    onCurrentMessageChanged: holdMessage()
    Component.onCompleted: holdMessage()

    spacing: 10

    ToastSlot {
        objectName: "noticeSlot"
        anchors.right: parent.right
        active: column.hasError || column.hasNotice
        reduceMotion: column.reduceMotion
        WorkspaceNoticeToast {
            objectName: "noticeToast"
            message: column.heldMessage
            kind: column.heldKind
            onDismissed: {
                if (column.hasError)
                    Store.workspaceError = null
                else
                    Store.workspaceNotice = null
            }
        }
    }

    Loader {
        objectName: "savingsSlot"
        anchors.right: parent.right
        active: Store.savingsMilestone !== null && Store.savingsMilestone !== undefined
        sourceComponent: SavingsMilestoneToast {
            tier: Store.savingsMilestone ?? 0
            onDismissed: Store.savingsMilestone = null
        }
    }
}
