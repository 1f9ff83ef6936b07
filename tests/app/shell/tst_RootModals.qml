import QtQuick
import QtTest
import Velmo
import Velmo.Store

// The root's sheets, the server removal dialog and the key removal alert on
// the fake store: each opens from its store value, every way of closing it
// writes that value back, and one shows at a time.
Item {
    id: container

    width: 1200
    height: 760

    Component {
        id: modalsComponent
        RootModals {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "RootModals"
        when: windowShown

        property var host

        readonly property var sheets: [
            { name: "addServerSheet", field: "showAddServer", closed: "false", open: () => Store.showAddServer = true },
            { name: "editServerSheet", field: "editingServer", closed: "null",
              open: () => Store.editingServer = { name: "GitHub", sourceClients: [] } },
            { name: "supportSheet", field: "pendingSupportRequest", closed: "null",
              open: () => Store.pendingSupportRequest = "problem" },
            { name: "legalSheet", field: "presentedLegalDocument", closed: "null",
              open: () => Store.presentedLegalDocument = "privacy" },
            { name: "codexPreviewSheet", field: "showCodexPreview", closed: "false", open: () => Store.showCodexPreview = true },
            { name: "claudePreviewSheet", field: "showClaudePreview", closed: "false",
              open: () => Store.showClaudePreview = true },
            { name: "claudeCodePreviewSheet", field: "showClaudeCodePreview", closed: "false",
              open: () => Store.showClaudeCodePreview = true },
            { name: "genericPreviewSheet", field: "showGenericClientPreview", closed: "false",
              open: () => Store.showGenericClientPreview = true },
            { name: "secretEditorSheet", field: "showSecretEditor", closed: "false", open: () => Store.showSecretEditor = true },
            { name: "secretAttachmentSheet", field: "showSecretAttachment", closed: "false",
              open: () => Store.showSecretAttachment = true },
            { name: "projectAttachmentSheet", field: "showProjectAttachment", closed: "false",
              open: () => Store.showProjectAttachment = true },
            { name: "missingSecretSheet", field: "showMissingSecretResolver", closed: "false",
              open: () => Store.showMissingSecretResolver = true },
            { name: "promptEditorSheet", field: "showPromptEditor", closed: "false", open: () => Store.showPromptEditor = true },
            { name: "promptRendererSheet", field: "showPromptRenderer", closed: "false",
              open: () => Store.showPromptRenderer = true },
        ]

        function init() {
            Store.reset()
            host = createTemporaryObject(modalsComponent, container)
            verify(host)
        }

        function modal(name) {
            const found = findChild(host, name)
            verify(found, name)
            return found
        }
        function openModals() {
            const names = []
            for (const candidate of host.modals)
                if (candidate.visible) names.push(candidate.objectName)
            return names
        }

        function closeBy(way, sheet) {
            switch (way) {
            case "button":
                mouseClick(findChild(sheet.contentItem, "closeSheet"))
                break
            case "Escape":
                keyClick(Qt.Key_Escape)
                break
            case "outside click":
                mouseClick(container, 4, 4)
                break
            }
        }

        function test_everySheetOpensFromItsValueAndEveryCloseWritesItBack_data() {
            const rows = []
            for (const sheet of sheets)
                for (const way of ["button", "Escape", "outside click"])
                    rows.push({ tag: sheet.name + " by " + way, sheet: sheet, way: way })
            return rows
        }
        function test_everySheetOpensFromItsValueAndEveryCloseWritesItBack(data) {
            const sheet = modal(data.sheet.name)
            verify(!sheet.visible)
            data.sheet.open()
            tryCompare(sheet, "opened", true)
            compare(openModals(), [data.sheet.name])
            Store.log = []
            closeBy(data.way, sheet)
            compare(Store.written(data.sheet.field), [data.sheet.closed])
            tryCompare(sheet, "visible", false)
            compare(openModals(), [])
        }

        function test_oneModalAtATimeTheNextFollows() {
            Store.showPromptEditor = true
            tryCompare(modal("promptEditorSheet"), "opened", true)
            Store.showAddServer = true
            compare(openModals(), ["promptEditorSheet"], "a modal that shows stays")
            keyClick(Qt.Key_Escape)
            compare(Store.showPromptEditor, false)
            tryCompare(modal("addServerSheet"), "opened", true)
            compare(openModals(), ["addServerSheet"])
            compare(Store.showAddServer, true, "the waiting one was never dismissed")
        }

        function test_aValueSetBeforeTheWindowOpensShowsItsSheet() {
            Store.showPromptRenderer = true
            const early = createTemporaryObject(modalsComponent, container)
            tryCompare(findChild(early, "promptRendererSheet"), "opened", true)
        }

        function test_theSecretEditorRunsTheFollowUpHoweverItCloses() {
            Store.showSecretEditor = true
            tryCompare(modal("secretEditorSheet"), "opened", true)
            keyClick(Qt.Key_Escape)
            compare(Store.called("continuePendingSecretSaveFollowUp"), 1)
            Store.showSecretEditor = true
            tryCompare(modal("secretEditorSheet"), "opened", true)
            Store.showSecretEditor = false
            tryCompare(modal("secretEditorSheet"), "visible", false)
            compare(Store.called("continuePendingSecretSaveFollowUp"), 2, "also when the store closes it")
        }

        function test_aPreviewSheetWithoutAPreviewIsEmpty() {
            Store.showCodexPreview = true
            const sheet = modal("codexPreviewSheet")
            tryCompare(sheet, "opened", true)
            verify(!sheet.hasPreview)
            Store.showCodexPreview = false
            Store.claudePreview = {}
            Store.showClaudePreview = true
            tryCompare(modal("claudePreviewSheet"), "opened", true)
            verify(modal("claudePreviewSheet").hasPreview)
        }

        function test_theSecurityDocumentOpensWithTheSignatureSentence() {
            Store.presentedLegalDocument = "security"
            const sheet = modal("legalSheet")
            tryCompare(sheet, "opened", true)
            compare(findChild(sheet.contentItem, "sheetTitle").text, "Security")
        }

        function test_theServerRemovalDialog_data() {
            return [
                { tag: "cancel", button: "cancelServerRemoval", log: ["pendingRemovalServer=null"] },
                { tag: "remove", button: "confirmServerRemoval",
                  log: ["confirmPendingServerRemoval()", "pendingRemovalServer=null"] },
                { tag: "Escape", key: Qt.Key_Escape, log: ["pendingRemovalServer=null"] },
                { tag: "outside click", outside: true, log: ["pendingRemovalServer=null"] },
            ]
        }
        function test_theServerRemovalDialog(data) {
            Store.pendingRemovalServer = { name: "GitHub", sourceClients: ["Claude Desktop", "Cursor"] }
            const dialog = modal("serverRemovalDialog")
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog.contentItem, "alertTitle").text, "Remove \u201CGitHub\u201D?")
            compare(findChild(dialog.contentItem, "alertMessage").text,
                    "Used by Claude Desktop, Cursor. This deletes the canonical definition; client configurations "
                    + "keep their current entry until you sync them again.")
            Store.log = []
            if (data.button) mouseClick(findChild(dialog.contentItem, data.button))
            if (data.key) keyClick(data.key)
            if (data.outside) mouseClick(container, 4, 4)
            compare(Store.log, data.log)
            tryCompare(dialog, "visible", false)
        }

        function test_aServerWithoutClientsGetsTheShortMessage() {
            Store.pendingRemovalServer = { name: "Fetch", sourceClients: [] }
            const dialog = modal("serverRemovalDialog")
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog.contentItem, "alertMessage").text,
                    "This deletes the canonical definition from the local workspace.")
        }

        function test_theKeyRemovalAlert_data() {
            return [
                { tag: "cancel", button: "cancelSecretRemoval",
                  log: ["pendingSecretDeletion=null", "showDeleteSecretWarning=false"] },
                { tag: "detach and remove", button: "detachAndRemoveSecret",
                  log: ["detachAndDeletePendingSecret()", "pendingSecretDeletion=null", "showDeleteSecretWarning=false"] },
                { tag: "remove anyway", button: "removeSecretAnyway",
                  log: ["deletePendingSecret()", "pendingSecretDeletion=null", "showDeleteSecretWarning=false"] },
                { tag: "Escape", key: Qt.Key_Escape,
                  log: ["pendingSecretDeletion=null", "showDeleteSecretWarning=false"] },
            ]
        }
        function test_theKeyRemovalAlert(data) {
            Store.keyUsageByName = { "GITHUB_TOKEN": [{}] }
            Store.pendingSecretDeletion = { environmentName: "GITHUB_TOKEN" }
            const alert = modal("secretRemovalAlert")
            verify(!alert.visible, "the key alone does not open it")
            Store.showDeleteSecretWarning = true
            tryCompare(alert, "opened", true)
            compare(findChild(alert.contentItem, "alertTitle").text, "Remove API Key?")
            compare(findChild(alert.contentItem, "alertMessage").text,
                    "This key is used by 1 server and 0 projects. Removing it may prevent those workflows from launching.")
            Store.log = []
            if (data.button) mouseClick(findChild(alert.contentItem, data.button))
            if (data.key) keyClick(data.key)
            compare(Store.log, data.log)
            tryCompare(alert, "visible", false)
        }
    }
}
