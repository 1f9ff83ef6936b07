import QtQuick
import Velmo

// Every sheet, the server removal dialog and the key removal alert of the
// window, each open while its store value asks for it and each writing
// that value back however it closes. One shows at a time: a modal that
// shows stays until it closes, and the next one asked for follows, in the
// order they are listed here; only a key sheet asked for from a preview
// shows at once over it, and the preview, kept as it was, is back when the
// key sheet ends. The sheets that pages present (the profile editor, the
// template matcher, the instructions review) are among them.
Item {
    id: host

    readonly property var modals: [addServerSheet, editServerSheet, supportSheet, legalSheet, serverRemovalDialog,
        codexPreviewSheet, claudePreviewSheet, claudeCodePreviewSheet, genericPreviewSheet, secretEditorSheet,
        secretAttachmentSheet, projectAttachmentSheet, missingSecretSheet, promptEditorSheet, promptRendererSheet,
        profileEditorSheet, templateMatcherSheet, instructionsReviewSheet, secretRemovalAlert,
        skillRemovalAlert]
    readonly property var requests: modals.map(modal => modal.requested)
    readonly property var previewIndexes: [codexPreviewSheet, claudePreviewSheet, claudeCodePreviewSheet,
        genericPreviewSheet].map(modal => modals.indexOf(modal))
    readonly property var keySheetIndexes: [secretEditorSheet, missingSecretSheet].map(modal => modals.indexOf(modal))
    property int shownIndex: -1
    // The key sheet over a shown preview; -1 for none.
    property int overIndex: -1

    // Chosen on every change of the requests only: a sheet that opens may
    // change the store while it builds, which must not re-enter the choice.
    function choose() {
        shownIndex = RootModalsViewModel.modalToShow(shownIndex, requests)
        overIndex = RootModalsViewModel.modalOver(shownIndex, requests, previewIndexes, keySheetIndexes)
    }
    onRequestsChanged: choose()
    Component.onCompleted: choose()

    onShownIndexChanged: shownIndex >= 0 ? ViewLog.modalShown(modals[shownIndex].objectName) : ViewLog.modalsClosed()
    onOverIndexChanged: if (overIndex >= 0) ViewLog.modalShown(modals[overIndex].objectName)

    function isSet(value) { return value !== null && value !== undefined }
    function shows(modal) {
        return (shownIndex >= 0 && modals[shownIndex] === modal) || (overIndex >= 0 && modals[overIndex] === modal)
    }

    // A sheet's body is clipped by its scrolling frame and fades in. The
    // first clipped drawing of a texture (the panels' edges are canvases),
    // translucent and then opaque, and of a soft shadow makes the renderer
    // prepare a program for each: on a software renderer long frames in the
    // middle of the first sheet's opening. Wholly transparent stand-ins,
    // drawn the same ways for a moment once the window's first frames are
    // out, pay for them before any sheet opens.
    Loader {
        id: renderingWarmUp
        active: false
        sourceComponent: Item {
            width: 12
            height: 12
            clip: true
            Canvas {
                width: 3
                height: 3
                onPaint: getContext("2d").reset()
                onPainted: warmUpEnd.start()
            }
            Canvas {
                x: 4
                width: 3
                height: 3
                opacity: 0.5
                onPaint: getContext("2d").reset()
            }
            Item {
                x: 8
                width: 3
                height: 3
                SoftShadow { blurRadius: 2; color: "transparent" }
            }
        }
        Timer {
            interval: 1000
            running: true
            onTriggered: renderingWarmUp.active = true
        }
        Timer {
            id: warmUpEnd
            interval: 1000
            onTriggered: renderingWarmUp.active = false
        }
    }

    AddServerSheet {
        id: addServerSheet
        objectName: "addServerSheet"
        requested: Store.showAddServer
        shown: host.shows(this)
        onDismissRequested: Store.showAddServer = false
    }
    AddServerSheet {
        id: editServerSheet
        objectName: "editServerSheet"
        editing: host.isSet(Store.editingServer) ? Store.editingServer : null
        requested: host.isSet(Store.editingServer)
        shown: host.shows(this)
        onDismissRequested: Store.editingServer = null
    }
    SupportRequestSheet {
        id: supportSheet
        objectName: "supportSheet"
        initialCategory: host.isSet(Store.pendingSupportRequest) ? Store.pendingSupportRequest : -1
        requested: initialCategory >= 0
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
    DeploymentPreviewSheet {
        id: codexPreviewSheet
        objectName: "codexPreviewSheet"
        kind: "codex"
        requested: Store.showCodexPreview
        shown: host.shows(this)
    }
    DeploymentPreviewSheet {
        id: claudePreviewSheet
        objectName: "claudePreviewSheet"
        kind: "claude"
        requested: Store.showClaudePreview
        shown: host.shows(this)
    }
    DeploymentPreviewSheet {
        id: claudeCodePreviewSheet
        objectName: "claudeCodePreviewSheet"
        kind: "claudeCode"
        requested: Store.showClaudeCodePreview
        shown: host.shows(this)
    }
    DeploymentPreviewSheet {
        id: genericPreviewSheet
        objectName: "genericPreviewSheet"
        kind: "generic"
        requested: Store.showGenericClientPreview
        shown: host.shows(this)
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
    PromptEditorSheet {
        id: promptEditorSheet
        objectName: "promptEditorSheet"
        requested: Store.showPromptEditor
        shown: host.shows(this)
        // Escape is the sheet's Cancel.
        onDismissRequested: {
            Store.editingPrompt = null
            Store.showPromptEditor = false
        }
    }
    PromptRenderSheet {
        id: promptRendererSheet
        objectName: "promptRendererSheet"
        requested: Store.showPromptRenderer
        shown: host.shows(this)
        onDismissRequested: {
            Store.renderingPrompt = null
            Store.showPromptRenderer = false
        }
    }
    ModalPopup {
        id: profileEditorSheet
        objectName: "profileEditorSheet"
        title: bodyItem ? bodyItem.title : ""
        sheetWidth: 460
        padding: 22
        requested: Store.showProfileEditor
        shown: host.shows(this)
        defaultActionEnabled: bodyItem !== null && bodyItem.canSave
        onDefaultActionRequested: bodyItem.savePrimary()
        onDismissRequested: Store.showProfileEditor = false
        body: ProfileEditorSheet {
            onCloseRequested: Store.showProfileEditor = false
        }
    }
    ModalPopup {
        id: templateMatcherSheet
        objectName: "templateMatcherSheet"
        title: bodyItem ? bodyItem.title : ""
        sheetWidth: 470
        padding: 22
        requested: PageSheets.requested === PageSheets.TemplateMatcher
        shown: host.shows(this)
        defaultActionEnabled: bodyItem !== null && bodyItem.canCreate
        onDefaultActionRequested: bodyItem.createAndActivate()
        onDismissRequested: PageSheets.dismiss(PageSheets.TemplateMatcher)
        body: TemplateMatcherSheet {
            templateID: PageSheets.arguments.templateID ?? ""
            onCloseRequested: PageSheets.dismiss(PageSheets.TemplateMatcher)
        }
    }
    InstructionApplySheet {
        id: instructionsReviewSheet
        objectName: "instructionsReviewSheet"
        requested: host.isSet(Store.instructionApplyTarget)
        shown: host.shows(this)
        onDismissRequested: Store.instructionApplyTarget = null
    }
    SecretRemovalAlert {
        id: secretRemovalAlert
        objectName: "secretRemovalAlert"
        shown: host.shows(this)
    }
    SkillRemovalAlert {
        id: skillRemovalAlert
        objectName: "skillRemovalAlert"
        shown: host.shows(this)
    }
}
