import QtQuick
import Velmo

// The toasts at the top trailing corner of the window, under the toolbar:
// the notice slot (an error before a warning before a notice, so the graver
// hides the lighter until it goes) and the savings slot under it, each
// aligned to the trailing edge. Dismissing a toast clears its store value;
// a dismissed notice leaves on the quick preset, one the store clears on
// the standard one.
Column {
    id: column

    // Where the owner places the column.
    readonly property real topInset: 76
    readonly property real trailingInset: 20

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
    property bool dismissing: false
    function holdMessage() {
        if (currentMessage === "") return
        dismissing = false
        heldMessage = currentMessage
        heldKind = hasError ? "error" : hasWarning ? "warning" : "success"
    }
    onCurrentMessageChanged: holdMessage()
    Component.onCompleted: holdMessage()

    spacing: 10

    ToastSlot {
        id: noticeSlot
        objectName: "noticeSlot"
        anchors.right: parent.right
        active: column.currentMessage !== ""
        reduceMotion: column.reduceMotion
        leaveMotion: column.dismissing ? VelmoMotion.quick : VelmoMotion.standard
        // Out past the window's trailing edge, and up above its top.
        enterDistance: implicitWidth + column.trailingInset
        leaveDistance: column.topInset + (content ? content.implicitHeight : 0)
        WorkspaceNoticeToast {
            objectName: "noticeToast"
            message: column.heldMessage
            kind: column.heldKind
            onDismissed: {
                column.dismissing = true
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
        anchors.right: parent.right
        active: Store.savingsMilestone !== null && Store.savingsMilestone !== undefined
        sourceComponent: SavingsMilestoneToast {
            tier: Store.savingsMilestone ?? 0
            onDismissed: Store.savingsMilestone = null
        }
    }
}
