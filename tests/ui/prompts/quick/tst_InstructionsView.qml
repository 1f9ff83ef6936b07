import QtQuick
import QtTest
import Velmo

// The instructions page and its review sheet on the real store: the draft
// and its starter, the client file rows, and the review of a new file.
Item {
    id: container

    width: 1100
    height: 900

    Component {
        id: pageComponent
        Item {
            anchors.fill: parent
            InstructionsView { anchors.fill: parent }
            RootModals { anchors.fill: parent }
        }
    }

    TestCase {
        name: "InstructionsView"
        when: windowShown

        property var page

        function init() {
            fixture.reset()
            fixture.setInstructions(null, [
                { clientName: "Claude Code", status: "Not written", clientContent: null, backupCount: 0 },
                { clientName: "OpenAI Codex", status: "Differs", clientContent: "old", backupCount: 2 },
                { clientName: "Devin Desktop", status: "Client not found", clientContent: null, backupCount: 0 },
            ])
            page = createTemporaryObject(pageComponent, container)
            verify(page)
        }

        function target(name) {
            const found = findChild(page, "instructionTarget-" + name)
            verify(found, name)
            return found
        }

        function test_theStarterFillsTheEditorAndEnablesSave() {
            const save = findChild(page, "saveInstructions")
            verify(findChild(page, "starterOffer").visible)
            verify(!save.enabled)
            verify(!findChild(page, "unsavedChanges").visible)
            mouseClick(findChild(page, "useStarterTemplate"))
            const draft = findChild(page, "instructionsDraft")
            compare(draft.text.length, 475)
            verify(!findChild(page, "starterOffer").visible)
            verify(findChild(page, "unsavedChanges").visible)
            verify(save.enabled)
            fixture.clearLog()
            mouseClick(save)
            compare(fixture.written("isInstructionsBusy"), ["true"], "the save went to the store")
        }

        function test_eachRowShowsItsStatusAndActions() {
            const missing = target("Claude Code")
            compare(findChild(missing, "targetStatus").text, "Not written")
            compare(findChild(missing, "targetPrimary").text, "Write File\u2026")
            verify(!findChild(missing, "targetPrimary").enabled, "nothing to write without a document")
            compare(findChild(target("OpenAI Codex"), "targetPrimary").text, "Review & Apply\u2026")
            const gone = target("Devin Desktop")
            verify(!findChild(gone, "targetPrimary").visible)
            verify(!findChild(gone, "targetMenu").visible, "no actions at all")
            verify(!findChild(missing, "adoptItem").enabled)
            verify(!findChild(missing, "restoreItem").enabled)
            verify(findChild(target("OpenAI Codex"), "restoreItem").enabled)
        }

        function test_writingANewFileIsReviewedAsANewFile() {
            fixture.setInstructions("# Rules", [
                { clientName: "Claude Code", status: "Not written", clientContent: null, backupCount: 0 },
            ])
            const primary = findChild(target("Claude Code"), "targetPrimary")
            tryCompare(primary, "enabled", true)
            mouseClick(primary)
            const sheet = findChild(page, "instructionsReviewSheet")
            tryCompare(sheet, "opened", true)
            const body = sheet.bodyItem
            compare(findChild(body, "reviewTitle").text, "Review Claude Code Instructions")
            compare(findChild(body, "reviewChange").text, "New file")
            compare(findChild(findChild(body, "currentPane"), "paneText").text, "(no file yet)")
            compare(findChild(findChild(body, "proposedPane"), "paneText").text, "# Rules")
            compare(findChild(body, "reviewFootnote").text, "The file is created fresh. Nothing is overwritten.")
            compare(findChild(body, "writeInstructions").text, "Write to Claude Code")
            fixture.clearLog()
            keyClick(Qt.Key_Escape)
            compare(fixture.written("instructionApplyTarget"), ["null"])
            tryCompare(sheet, "visible", false)
        }

        function test_unsavedEditsSurviveAStoreRefreshButAnEmptiedEditorFollows() {
            const draft = findChild(page, "instructionsDraft")
            const editor = findChild(page, "instructionsEditor")
            fixture.setInstructions("# Stored", [])
            tryCompare(draft, "text", "# Stored")
            editor.draft = "# Mine"
            fixture.setInstructions("# Stored again", [])
            compare(draft.text, "# Mine")
            editor.draft = ""
            fixture.setInstructions("# Third", [])
            tryCompare(draft, "text", "# Third")
        }
    }
}
