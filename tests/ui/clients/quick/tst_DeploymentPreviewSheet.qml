import QtQuick
import QtTest
import Velmo

// The JSON and Codex deployment preview sheets on the real store: the
// footer's rules, allowing a key, the redacted diff, and closing.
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

    readonly property string original: '{\n  "theme": "dark",\n  "mcpServers": {\n    "github": {\n'
        + '      "command": "npx",\n      "env": {\n        "GITHUB_TOKEN": "ghp_plaintextsecret0123456789"\n'
        + '      }\n    }\n  }\n}\n'
    readonly property string proposed: '{\n  "theme": "dark",\n  "mcpServers": {\n    "github": {\n'
        + '      "command": "/home/u/.corvane/bin/velmo-worker",\n      "args": ["--launch-mcp", "1"]\n'
        + '    }\n  }\n}\n'

    TestCase {
        name: "DeploymentPreviewSheet"
        when: windowShown

        property var host

        function init() {
            fixture.reset()
            host = createTemporaryObject(modalsComponent, container)
            verify(host)
        }

        function openClaude(fields) {
            fixture.setJSONPreview("claude", Object.assign({ clientName: "Claude Desktop", originalText: original,
                                                             proposedText: proposed, deployedServerCount: 1 }, fields))
            Store.showClaudePreview = true
            const sheet = findChild(host, "claudePreviewSheet")
            tryCompare(sheet, "opened", true)
            // The sections are built across frames.
            tryCompare(findChild(sheet.contentItem, "previewSections"), "status", Loader.Ready)
            return sheet
        }
        function child(sheet, name) {
            const found = findChild(sheet.contentItem, name)
            verify(found, name)
            return found
        }

        function test_aDisallowedKeyBlocksApplyingUntilItIsAllowed() {
            fixture.setClients(["Claude Desktop"])
            const sheet = openClaude({ keychain: ["GITHUB_TOKEN"], disallowed: ["GITHUB_TOKEN"] })
            const apply = child(sheet, "applyPreview")
            compare(apply.text, "Apply Changes")
            verify(!apply.enabled)
            verify(child(sheet, "keyAccessHint").visible)
            const allow = child(sheet, "allowAccess")
            compare(allow.text, "Allow Access")
            mouseClick(allow)
            fixture.runUntilIdle()
            tryVerify(() => apply.enabled, 3000, "allowing the one key enables Apply Changes")
            verify(!child(sheet, "keyAccessHint").visible)
        }

        function test_aMissingKeyBlocksWithoutTheHint() {
            const sheet = openClaude({ missing: ["GITHUB_TOKEN"] })
            verify(!child(sheet, "applyPreview").enabled)
            verify(!child(sheet, "keyAccessHint").visible)
            verify(child(sheet, "missingKeys").visible)
        }

        function test_anUnchangedPreviewOffersClose() {
            const sheet = openClaude({ proposedText: original })
            compare(child(sheet, "applyPreview").text, "Close")
            verify(child(sheet, "alreadyInSync").visible)
            verify(!child(sheet, "cancelPreview").visible)
            mouseClick(child(sheet, "applyPreview"))
            compare(Store.showClaudePreview, false)
            compare(Store.claudePreview, null, "closing drops the preview")
        }

        function test_aSecurityFixIsClearedHoweverTheSheetCloses() {
            Store.securityFixClientName = "Claude Desktop"
            const sheet = openClaude({})
            verify(child(sheet, "securityFixPill").visible)
            compare(child(sheet, "applyPreview").text, "Secure Claude Desktop")
            keyClick(Qt.Key_Escape)
            compare(Store.securityFixClientName, null)
            compare(Store.claudePreview, null)
        }

        function test_anOpenSheetFollowsTheWorkspacesProgressAndError() {
            const sheet = openClaude({})
            const busy = child(sheet, "previewBusy")
            const error = child(sheet, "previewError")
            verify(!busy.visible)
            verify(!error.visible)
            Store.isWorkspaceBusy = true
            tryVerify(() => busy.visible, 3000, "the footer shows the workspace at work")
            Store.isWorkspaceBusy = false
            Store.workspaceError = "The configuration could not be written."
            tryVerify(() => !busy.visible && error.visible, 3000, "then the footer shows the error")
        }

        function test_addKeyShowsTheKeyEditorOverThePreviewAndGivesItBackReadyToApply() {
            fixture.setClients(["Cursor"])
            fixture.setJSONPreview("generic", { clientName: "Cursor", originalText: original, proposedText: proposed,
                                                deployedServerCount: 1, keychain: ["LINEAR_API_KEY"],
                                                missing: ["LINEAR_API_KEY"] })
            Store.showGenericClientPreview = true
            const preview = findChild(host, "genericPreviewSheet")
            tryCompare(preview, "opened", true)
            tryCompare(findChild(preview.contentItem, "previewSections"), "status", Loader.Ready)
            const body = preview.bodyItem
            verify(!child(preview, "applyPreview").enabled, "a missing key blocks Apply")

            mouseClick(child(preview, "addMissingKey"))
            const editor = findChild(host, "secretEditorSheet")
            tryCompare(editor, "opened", true)
            verify(preview.opened, "the preview stays under the key editor")
            compare(findChild(editor.contentItem, "nameField").text, "LINEAR_API_KEY")
            const value = findChild(editor.contentItem, "valueField")
            value.forceActiveFocus()
            for (const character of "lin-test") keyClick(character)
            mouseClick(findChild(editor.contentItem, "saveSecret"))
            fixture.runUntilIdle()
            compare(Store.workspaceError, null)
            tryCompare(editor, "visible", false)
            verify(preview.opened, "the preview is back")
            compare(preview.bodyItem, body, "as it was left")
            compare(Store.showGenericClientPreview, true)
            verify(!child(preview, "missingKeys").visible, "the key is in place")
            verify(child(preview, "applyPreview").enabled)
        }

        function test_eachPresentationStartsWithTheDetailsFolded() {
            const sheet = openClaude({})
            mouseClick(child(sheet, "technicalDetailsBar"))
            tryVerify(() => findChild(sheet.contentItem, "configDiffView") !== null)
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
            fixture.setJSONPreview("claude", { clientName: "Claude Desktop", originalText: proposed,
                                               proposedText: original, deployedServerCount: 1 })
            Store.showClaudePreview = true
            tryCompare(sheet, "opened", true)
            tryCompare(findChild(sheet.contentItem, "previewSections"), "status", Loader.Ready)
            verify(!findChild(sheet.contentItem, "configDiffView"), "folded again, and no diff of the last preview")
            compare(findChild(host, "deploymentPreviewModel-claude").diff.presentation, "loading")
        }

        function test_theTechnicalDetailsShowTheRedactedManagedSection() {
            const sheet = openClaude({ targetURL: fixture.homePath() + "/.config/Claude/claude_desktop_config.json" })
            verify(!findChild(sheet.contentItem, "configDiffView"), "closed, nothing is diffed")
            compare(child(sheet, "technicalSubtitle").text, "Optional review of only the mcpServers section")
            compare(child(sheet, "targetPath").text, "~/.config/Claude/claude_desktop_config.json")
            mouseClick(child(sheet, "technicalDetailsBar"))
            tryVerify(() => findChild(sheet.contentItem, "configDiffView") !== null)
            const diff = child(sheet, "configDiffView")
            tryCompare(diff.diff, "presentation", "precise")
            const rows = findChild(diff, "diffRows")
            verify(rows)
            const texts = []
            for (let index = 0; index < rows.count; ++index) {
                rows.positionViewAtIndex(index, ListView.Contain)
                const item = rows.itemAtIndex(index)
                texts.push(findChild(item, "diffLineText").text)
            }
            const shown = texts.join("\n")
            verify(shown.indexOf("ghp_plaintextsecret") < 0, "no secret value on screen: " + shown)
            verify(shown.indexOf("<redacted>") >= 0)
            verify(shown.indexOf("theme") < 0, "only the managed member")
        }
    }
}
