pragma Singleton
import QtQuick

// The store as the shell's views see it, for the Qt Quick tests: the values
// in the bridge's shapes (the section's title, status texts, records as
// maps, null for an empty optional), a log of the values the views write
// and of the operations they call, and reset() between tests. Every name
// here is checked against the real bridge (ShellStoreInterfaceTests).
QtObject {
    id: store

    property string selection: "Overview"
    property string searchText: ""
    property bool showInspector: true
    property string activityFeed: "Configuration"
    property bool showDeploymentState: false
    property bool isWorkspaceBusy: false
    property bool isDiscovering: false
    property bool hasCompletedInitialSync: true
    property bool showOnboarding: false
    property bool hasPlayedAppEntrance: false
    property string deploymentStatus: "Synced"
    property int workspaceIssueCount: 0
    property var workspaceNotice: null
    property var workspaceError: null
    property var savingsMilestone: null
    property var profiles: []

    property bool showAddServer: false
    property var editingServer: null
    property var pendingSupportRequest: null
    property var presentedLegalDocument: null
    property var pendingRemovalServer: null
    property bool showCodexPreview: false
    property var codexPreview: null
    property bool showClaudePreview: false
    property var claudePreview: null
    property bool showClaudeCodePreview: false
    property var claudeCodePreview: null
    property bool showGenericClientPreview: false
    property var genericClientPreview: null
    property bool showSecretEditor: false
    property var editingSecret: null
    property bool showSecretAttachment: false
    property bool showProjectAttachment: false
    property bool showMissingSecretResolver: false
    property bool showPromptEditor: false
    property var editingPrompt: null
    property bool showPromptRenderer: false
    property bool showDeleteSecretWarning: false
    property var pendingSecretDeletion: null
    property var keyUsageByName: ({})
    property var projectUsageByName: ({})

    signal openCommandBarRequested()

    // "showAddServer=false", "confirmPendingServerRemoval()", in order.
    property var log: []
    property bool recording: true

    function record(entry) {
        if (recording) log = log.concat([entry])
    }
    function written(name) {
        return log.filter(entry => entry.startsWith(name + "=")).map(entry => entry.substring(name.length + 1))
    }
    function called(name) {
        return log.filter(entry => entry === name + "()").length
    }

    function refreshDiscovery() { record("refreshDiscovery()") }
    function beginAddingSecret() {
        record("beginAddingSecret()")
        showSecretEditor = true
    }
    function continuePendingSecretSaveFollowUp() { record("continuePendingSecretSaveFollowUp()") }
    function confirmPendingServerRemoval() {
        record("confirmPendingServerRemoval()")
        pendingRemovalServer = null
    }
    function detachAndDeletePendingSecret() {
        record("detachAndDeletePendingSecret()")
        pendingSecretDeletion = null
    }
    function deletePendingSecret() {
        record("deletePendingSecret()")
        pendingSecretDeletion = null
        showDeleteSecretWarning = false
    }
    function activateProfile(id) { record("activateProfile(" + id + ")") }

    function reset() {
        recording = false
        selection = "Overview"
        searchText = ""
        showInspector = true
        activityFeed = "Configuration"
        showDeploymentState = false
        isWorkspaceBusy = false
        isDiscovering = false
        hasCompletedInitialSync = true
        showOnboarding = false
        hasPlayedAppEntrance = false
        deploymentStatus = "Synced"
        workspaceIssueCount = 0
        workspaceNotice = null
        workspaceError = null
        savingsMilestone = null
        profiles = []
        showAddServer = false
        editingServer = null
        pendingSupportRequest = null
        presentedLegalDocument = null
        pendingRemovalServer = null
        showCodexPreview = false
        codexPreview = null
        showClaudePreview = false
        claudePreview = null
        showClaudeCodePreview = false
        claudeCodePreview = null
        showGenericClientPreview = false
        genericClientPreview = null
        showSecretEditor = false
        editingSecret = null
        showSecretAttachment = false
        showProjectAttachment = false
        showMissingSecretResolver = false
        showPromptEditor = false
        editingPrompt = null
        showPromptRenderer = false
        showDeleteSecretWarning = false
        pendingSecretDeletion = null
        keyUsageByName = {}
        projectUsageByName = {}
        log = []
        recording = true
    }

    onSelectionChanged: record("selection=" + selection)
    onSearchTextChanged: record("searchText=" + searchText)
    onShowInspectorChanged: record("showInspector=" + showInspector)
    onActivityFeedChanged: record("activityFeed=" + activityFeed)
    onShowDeploymentStateChanged: record("showDeploymentState=" + showDeploymentState)
    onShowOnboardingChanged: record("showOnboarding=" + showOnboarding)
    onHasPlayedAppEntranceChanged: record("hasPlayedAppEntrance=" + hasPlayedAppEntrance)
    onWorkspaceNoticeChanged: record("workspaceNotice=" + workspaceNotice)
    onWorkspaceErrorChanged: record("workspaceError=" + workspaceError)
    onSavingsMilestoneChanged: record("savingsMilestone=" + savingsMilestone)
    onShowAddServerChanged: record("showAddServer=" + showAddServer)
    onEditingServerChanged: record("editingServer=" + (editingServer ? editingServer.name : null))
    onPendingSupportRequestChanged: record("pendingSupportRequest=" + pendingSupportRequest)
    onPresentedLegalDocumentChanged: record("presentedLegalDocument=" + presentedLegalDocument)
    onPendingRemovalServerChanged: record("pendingRemovalServer=" + (pendingRemovalServer ? pendingRemovalServer.name : null))
    onShowCodexPreviewChanged: record("showCodexPreview=" + showCodexPreview)
    onShowClaudePreviewChanged: record("showClaudePreview=" + showClaudePreview)
    onShowClaudeCodePreviewChanged: record("showClaudeCodePreview=" + showClaudeCodePreview)
    onShowGenericClientPreviewChanged: record("showGenericClientPreview=" + showGenericClientPreview)
    onShowSecretEditorChanged: record("showSecretEditor=" + showSecretEditor)
    onShowSecretAttachmentChanged: record("showSecretAttachment=" + showSecretAttachment)
    onShowProjectAttachmentChanged: record("showProjectAttachment=" + showProjectAttachment)
    onShowMissingSecretResolverChanged: record("showMissingSecretResolver=" + showMissingSecretResolver)
    onShowPromptEditorChanged: record("showPromptEditor=" + showPromptEditor)
    onEditingPromptChanged: record("editingPrompt=" + (editingPrompt ? editingPrompt.name : null))
    onShowPromptRendererChanged: record("showPromptRenderer=" + showPromptRenderer)
    onShowDeleteSecretWarningChanged: record("showDeleteSecretWarning=" + showDeleteSecretWarning)
    onPendingSecretDeletionChanged: record("pendingSecretDeletion=" + (pendingSecretDeletion ? pendingSecretDeletion.environmentName : null))
}
