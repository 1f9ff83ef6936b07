import QtQuick
import Velmo

// The toasts above the command bar, clear of the toolbar, the page's
// buttons and the inspector: the notice slot (an error before a warning
// before a notice, so the graver hides the lighter until it goes) and the
// savings slot under it. Dismissing a toast clears its store value.
Column {
    id: column

    // Out of sight (built ahead during setup), a toast is in place at once.
    readonly property bool reduceMotion: VelmoMotion.reduceMotion || !visible
    readonly property bool hasError: Store.workspaceError !== null && Store.workspaceError !== undefined
    readonly property bool hasWarning: Store.workspaceWarning !== null && Store.workspaceWarning !== undefined
    readonly property bool hasNotice: Store.workspaceNotice !== null && Store.workspaceNotice !== undefined

    // What the notice slot shows; kept while the toast leaves.
    readonly property string currentMessage: hasError ? Store.workspaceError
                                           : hasWarning ? Store.workspaceWarning
                                           : hasNotice ? Store.workspaceNotice : ""
    property string heldMessage
    property string heldKind: "success"
    function holdMessage() {
        if (currentMessage === "") return
        heldMessage = currentMessage
        heldKind = hasError ? "error" : hasWarning ? "warning" : "success"
    }
    onCurrentMessageChanged: holdMessage()
    Component.onCompleted: holdMessage()

    spacing: 10

    ToastSlot {
        objectName: "noticeSlot"
        anchors.horizontalCenter: parent.horizontalCenter
        active: column.currentMessage !== ""
        reduceMotion: column.reduceMotion
        WorkspaceNoticeToast {
            objectName: "noticeToast"
            message: column.heldMessage
            kind: column.heldKind
            onDismissed: {
                if (column.hasError)
                    Store.workspaceError = null
                else if (column.hasWarning)
                    Store.workspaceWarning = null
                else
                    Store.workspaceNotice = null
            }
        }
    }

    Loader {
        objectName: "savingsSlot"
        anchors.horizontalCenter: parent.horizontalCenter
        active: Store.savingsMilestone !== null && Store.savingsMilestone !== undefined
        sourceComponent: SavingsMilestoneToast {
            tier: Store.savingsMilestone ?? 0
            onDismissed: Store.savingsMilestone = null
        }
    }
}
