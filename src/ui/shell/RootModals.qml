import QtQuick
import Velmo

// Every sheet, the server removal dialog and the key removal alert of the
// window, each open while its store value asks for it and each writing
// that value back however it closes. One shows at a time: a modal that
// shows stays until it closes, and the next one asked for follows, in the
// order they are listed here. The sheets that pages present (the profile
// editor, the template matcher, the instructions review) are among them.
Item {
    id: host

    readonly property var modals: [addServerSheet, editServerSheet, supportSheet, legalSheet, serverRemovalDialog,
        codexPreviewSheet, claudePreviewSheet, claudeCodePreviewSheet, genericPreviewSheet, secretEditorSheet,
        secretAttachmentSheet, projectAttachmentSheet, missingSecretSheet, promptEditorSheet, promptRendererSheet,
        profileEditorSheet, templateMatcherSheet, instructionsReviewSheet, secretRemovalAlert]
    readonly property var requests: modals.map(modal => modal.requested)
    property int shownIndex: -1

    onRequestsChanged: shownIndex = RootModalsViewModel.modalToShow(shownIndex, requests)
    Component.onCompleted: shownIndex = RootModalsViewModel.modalToShow(-1, requests)

    onShownIndexChanged: if (shownIndex >= 0) ShellLog.modalShown(modals[shownIndex].objectName)

    function isSet(value) { return value !== null && value !== undefined }
    function shows(modal) { return shownIndex >= 0 && modals[shownIndex] === modal }

    RootSheet {
        id: addServerSheet
        objectName: "addServerSheet"
        sheetWidth: 480
        title: qsTr("Add MCP Server")
        requested: Store.showAddServer
        shown: host.shows(this)
        onDismissRequested: Store.showAddServer = false
    }
    RootSheet {
        id: editServerSheet
        objectName: "editServerSheet"
        sheetWidth: 480
        title: qsTr("Edit MCP Server")
        requested: host.isSet(Store.editingServer)
        shown: host.shows(this)
        onDismissRequested: Store.editingServer = null
        content: SheetPlaceholder {
            detail: host.isSet(Store.editingServer) ? Store.editingServer.name : ""
        }
    }
    RootSheet {
        id: supportSheet
        objectName: "supportSheet"
        sheetWidth: 610
        title: qsTr("Contact Support")
        requested: host.isSet(Store.pendingSupportRequest)
        shown: host.shows(this)
        onDismissRequested: Store.pendingSupportRequest = null
    }
    LegalDocumentSheet {
        id: legalSheet
        objectName: "legalSheet"
        document: host.isSet(Store.presentedLegalDocument) ? Store.presentedLegalDocument : -1
        requested: document >= 0
        shown: host.shows(this)
        onDismissRequested: Store.presentedLegalDocument = null
    }
    ModalAlert {
        id: serverRemovalDialog
        objectName: "serverRemovalDialog"
        readonly property var server: Store.pendingRemovalServer
        requested: host.isSet(server)
        shown: host.shows(this)
        title: requested ? RootModalsViewModel.serverRemovalTitle(server.name) : ""
        message: requested ? RootModalsViewModel.serverRemovalMessage(server.sourceClients) : ""
        onDismissRequested: Store.pendingRemovalServer = null
        buttons: Row {
            spacing: 8
            GlassButton {
                objectName: "cancelServerRemoval"
                text: qsTr("Cancel")
                onClicked: Store.pendingRemovalServer = null
            }
            GlassButton {
                objectName: "confirmServerRemoval"
                destructive: true
                text: qsTr("Remove from Workspace")
                onClicked: Store.confirmPendingServerRemoval()
            }
        }
    }
    PreviewSheet {
        id: codexPreviewSheet
        objectName: "codexPreviewSheet"
        title: qsTr("Codex Sync Preview")
        requested: Store.showCodexPreview
        shown: host.shows(this)
        hasPreview: host.isSet(Store.codexPreview)
        onDismissRequested: Store.showCodexPreview = false
    }
    PreviewSheet {
        id: claudePreviewSheet
        objectName: "claudePreviewSheet"
        title: qsTr("Claude Desktop Sync Preview")
        requested: Store.showClaudePreview
        shown: host.shows(this)
        hasPreview: host.isSet(Store.claudePreview)
        onDismissRequested: Store.showClaudePreview = false
    }
    PreviewSheet {
        id: claudeCodePreviewSheet
        objectName: "claudeCodePreviewSheet"
        title: qsTr("Claude Code Sync Preview")
        requested: Store.showClaudeCodePreview
        shown: host.shows(this)
        hasPreview: host.isSet(Store.claudeCodePreview)
        onDismissRequested: Store.showClaudeCodePreview = false
    }
    PreviewSheet {
        id: genericPreviewSheet
        objectName: "genericPreviewSheet"
        title: qsTr("Client Sync Preview")
        requested: Store.showGenericClientPreview
        shown: host.shows(this)
        hasPreview: host.isSet(Store.genericClientPreview)
        onDismissRequested: Store.showGenericClientPreview = false
    }
    // Cancelling a key sheet lets go of its subject first, then of its flag.
    SecretEditorSheet {
        id: secretEditorSheet
        objectName: "secretEditorSheet"
        requested: Store.showSecretEditor
        shown: host.shows(this)
        onDismissRequested: {
            Store.editingSecret = null
            Store.prefilledSecretEnvironmentName = null
            Store.showSecretEditor = false
        }
        // Whoever closed it, a save may have chosen the sheet that follows.
        // It opens once this close has been handled: without a closing
        // animation the close happens while the host is still choosing the
        // modal to show, which would miss the new request.
        onClosedAfterShowing: Qt.callLater(() => Store.continuePendingSecretSaveFollowUp())
    }
    SecretServerAttachmentSheet {
        id: secretAttachmentSheet
        objectName: "secretAttachmentSheet"
        requested: Store.showSecretAttachment
        shown: host.shows(this)
        onDismissRequested: {
            Store.attachingSecret = null
            Store.showSecretAttachment = false
        }
    }
    SecretProjectAttachmentSheet {
        id: projectAttachmentSheet
        objectName: "projectAttachmentSheet"
        requested: Store.showProjectAttachment
        shown: host.shows(this)
        onDismissRequested: {
            Store.attachingProjectSecret = null
            Store.showProjectAttachment = false
        }
    }
    MissingSecretResolverSheet {
        id: missingSecretSheet
        objectName: "missingSecretSheet"
        requested: Store.showMissingSecretResolver
        shown: host.shows(this)
        onDismissRequested: {
            Store.resolvingMissingSecretName = null
            Store.showMissingSecretResolver = false
        }
    }
    RootSheet {
        id: promptEditorSheet
        objectName: "promptEditorSheet"
        sheetWidth: 720
        sheetHeight: 760
        title: host.isSet(Store.editingPrompt) ? qsTr("Edit Prompt") : qsTr("New Prompt")
        requested: Store.showPromptEditor
        shown: host.shows(this)
        onDismissRequested: Store.showPromptEditor = false
    }
    RootSheet {
        id: promptRendererSheet
        objectName: "promptRendererSheet"
        sheetWidth: 680
        title: qsTr("Use Prompt")
        requested: Store.showPromptRenderer
        shown: host.shows(this)
        onDismissRequested: Store.showPromptRenderer = false
    }
    RootSheet {
        id: profileEditorSheet
        objectName: "profileEditorSheet"
        sheetWidth: 460
        title: host.isSet(Store.editingProfile) ? qsTr("Edit Work Mode") : qsTr("New Work Mode")
        requested: Store.showProfileEditor
        shown: host.shows(this)
        onDismissRequested: Store.showProfileEditor = false
    }
    RootSheet {
        id: templateMatcherSheet
        objectName: "templateMatcherSheet"
        sheetWidth: 470
        title: qsTr("Use Template")
        requested: PageSheets.requested === PageSheets.TemplateMatcher
        shown: host.shows(this)
        onDismissRequested: PageSheets.dismiss(PageSheets.TemplateMatcher)
        content: SheetPlaceholder {
            detail: PageSheets.arguments.templateID ?? ""
        }
    }
    RootSheet {
        id: instructionsReviewSheet
        objectName: "instructionsReviewSheet"
        sheetWidth: 860
        sheetHeight: 540
        title: qsTr("Review Instructions")
        requested: host.isSet(Store.instructionApplyTarget)
        shown: host.shows(this)
        onDismissRequested: Store.instructionApplyTarget = null
        content: SheetPlaceholder {
            detail: host.isSet(Store.instructionApplyTarget) ? Store.instructionApplyTarget.clientName : ""
        }
    }
    SecretRemovalAlert {
        id: secretRemovalAlert
        objectName: "secretRemovalAlert"
        shown: host.shows(this)
    }
}
