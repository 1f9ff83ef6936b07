import QtQuick
import QtTest
import Velmo

// The prompt editor and render sheets in the root's modal host, on the
// real store and the recording clipboard.
Item {
    id: container

    width: 1200
    height: 900

    Component {
        id: modalsComponent
        RootModals {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "PromptSheets"
        when: windowShown

        property var host

        function init() {
            fixture.reset()
            fixture.setPasteboard("clipboard text", true)
            fixture.setClients(["Cursor", "Claude Code"])
            fixture.setPrompts([
                { name: "Strict code review", body: "Review {diff} for {goal}.",
                  variants: [{ clientName: "Cursor", body: "Cursor: {diff} {extra}" }] },
                { name: "Topic", body: "About {Topic} and {topic}" },
            ])
            host = createTemporaryObject(modalsComponent, container)
            verify(host)
        }

        function openRenderer(name) {
            Store.beginUsingPrompt(fixture.promptID(name))
            const sheet = findChild(host, "promptRendererSheet")
            tryCompare(sheet, "opened", true)
            return sheet
        }

        function test_theRendererSeedsFromTheClipboardCopiesAndCloses() {
            const sheet = openRenderer("Strict code review")
            const body = sheet.bodyItem
            compare(findChild(body, "renderPromptName").text, "Strict code review")
            compare(findChild(body, "renderedPrompt").text, "Review clipboard text for .",
                    "a clipboard-like variable starts with the clipboard, another one empty")
            compare(findChild(body, "variable-diff").height, 92)
            compare(findChild(body, "variable-goal").height, 48)

            fixture.clearLog()
            mouseClick(findChild(body, "copyRendered"))
            compare(fixture.pasteboardWritten(), ["Review clipboard text for ."])
            compare(fixture.written("showPromptRenderer"), ["false"])
            compare(fixture.written("renderingPrompt"), ["null"])
            tryCompare(sheet, "visible", false)
        }

        function test_twoRenderSheetsBackToBackEachCopyTheirOwnPrompt() {
            fixture.storePromptsInLibrary()
            const first = openRenderer("Strict code review")
            mouseClick(findChild(first.bodyItem, "copyRendered"))
            tryCompare(first, "visible", false)
            // The store records the first copy in the background, and has
            // not finished when the second sheet opens.
            const second = openRenderer("Topic")
            compare(findChild(second.bodyItem, "renderPromptName").text, "Topic")
            fixture.runUntilIdle()
            compare(Store.renderingPrompt.name, "Topic", "the first copy's record leaves the second sheet's prompt")
            compare(findChild(second.bodyItem, "renderPromptName").text, "Topic")
            mouseClick(findChild(second.bodyItem, "copyRendered"))
            // The second sheet seeds from the clipboard, which holds the first copy.
            compare(fixture.pasteboardWritten(), ["Review clipboard text for .",
                                                  "About Review clipboard text for . and {topic}"])
        }

        function test_anOpenRenderSheetFollowsTheStore() {
            const sheet = openRenderer("Strict code review")
            Store.beginUsingPrompt(fixture.promptID("Topic"))
            tryCompare(findChild(sheet.bodyItem, "renderPromptName"), "text", "Topic")
            compare(findChild(sheet.bodyItem, "renderedPrompt").text, "About clipboard text and {topic}")
        }

        function test_returnCopiesUnlessAVariablesEditorHasTheFocus() {
            const sheet = openRenderer("Strict code review")
            const goal = findChild(sheet.bodyItem, "variable-goal")
            mouseClick(goal)
            keyClick(Qt.Key_Return)
            compare(fixture.pasteboardWritten(), [], "a new line in the value")
            verify(sheet.opened)
            findChild(sheet.bodyItem, "renderTarget").forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(fixture.pasteboardWritten(), ["Review clipboard text for \n."])
            tryCompare(sheet, "visible", false)
        }

        function test_theRendererClosesAfterACopyTheClipboardRefused() {
            const sheet = openRenderer("Strict code review")
            fixture.setPasteboard("", false)
            mouseClick(findChild(sheet.bodyItem, "copyRendered"))
            compare(Store.workspaceError, "Strict code review could not be copied to the clipboard.")
            tryCompare(sheet, "visible", false)
        }

        function test_aSoleVariableTakesTheClipboardAndOnlyItsSpellingIsReplaced() {
            const sheet = openRenderer("Topic")
            compare(findChild(sheet.bodyItem, "renderedPrompt").text, "About clipboard text and {topic}")
        }

        function test_theTargetsVariantBringsItsVariablesAndTypedValuesStay() {
            const sheet = openRenderer("Strict code review")
            const body = sheet.bodyItem
            const render = findChild(body, "renderTarget")
            compare(render.options, ["Default", "ChatGPT", "Claude Code", "Cursor"])
            render.activated("Cursor")
            tryCompare(findChild(body, "renderedPrompt"), "text", "Cursor: clipboard text ")
            fixture.setPasteboard("second", true)
            mouseClick(findChild(body, "fillFromClipboard"))
            tryCompare(findChild(body, "renderedPrompt"), "text", "Cursor: second second")
        }

        function test_theEditorStartsEmptyAndSavesANewPrompt() {
            Store.beginNewPrompt()
            const sheet = findChild(host, "promptEditorSheet")
            tryCompare(sheet, "opened", true)
            const body = sheet.bodyItem
            compare(findChild(body, "editorTitle").text, "Add Prompt")
            const save = findChild(body, "savePrompt")
            compare(save.text, "Save Prompt")
            verify(!save.enabled)
            compare(findChild(body, "variablesChip").text, "0 vars")
            compare(findChild(body, "variantsChip").text, "0 custom")

            mouseClick(findChild(body, "promptName"))
            keyClick(Qt.Key_A)
            findChild(body, "promptBody").text = "Check {diff}"
            compare(findChild(body, "variablesChip").text, "1 vars", "one variable keeps the plural")
            findChild(body, "promptBody").text = "Check {diff} and {DIFF} for {goal}"
            compare(findChild(body, "variablesChip").text, "2 vars")
            verify(save.enabled)
            fixture.clearLog()
            mouseClick(save)
            verify(fixture.backgroundJobsStarted() > 0, "the save went to the store")
        }

        function test_theEditorOpensOnThePromptBeingEdited() {
            Store.beginEditingPrompt(fixture.promptID("Strict code review"))
            const sheet = findChild(host, "promptEditorSheet")
            tryCompare(sheet, "opened", true)
            const body = sheet.bodyItem
            compare(findChild(body, "editorTitle").text, "Edit Prompt")
            compare(findChild(body, "promptName").text, "Strict code review")
            compare(findChild(body, "savePrompt").text, "Save Changes")
            compare(findChild(body, "variantsChip").text, "1 custom")
            fixture.clearLog()
            keyClick(Qt.Key_Escape)
            compare(fixture.written("editingPrompt"), ["null"])
            compare(fixture.written("showPromptEditor"), ["false"])
        }

        function cleanup() {
            VelmoMotion.reduceMotion = true
            MotionClock.release()
        }

        // The editor's parts on their ease-outs, read on the held clock: the
        // variant editors and the chip grid come and go over 0.16 s as the
        // chevron turns; a switch's tile and a chip recolour over 0.14 s.
        // The sheet's body scrolls: its controls are pressed as a click would.
        function press(body, name) { findChild(body, name).clicked() }
        function flip(body, title) {
            const row = findChild(body, "switch-" + title).parent.parent
            row.toggled(!row.isOn)
        }

        function test_theEditorsPartsComeAndGoOnTheirEaseOuts() {
            Store.beginNewPrompt()
            const sheet = findChild(host, "promptEditorSheet")
            tryCompare(sheet, "opened", true)
            const body = sheet.bodyItem
            MotionClock.hold()
            VelmoMotion.reduceMotion = false

            const variants = findChild(body, "variantEditors")
            const chevron = findChild(body, "variantsChevron")
            verify(!variants.visible)
            press(body, "variantsToggle")
            MotionClock.advance(0)
            compare([variants.height, chevron.rotation], [0, 0], "the editors start folded")
            MotionClock.advance(140)
            verify(variants.height > 0 && chevron.rotation > 0 && chevron.rotation < 90, "still opening just before the end")
            MotionClock.advance(20)
            compare([variants.progress, chevron.rotation], [1, 90])
            verify(variants.height > 4 * 94, "four editors of 94 points")
            verify(findChild(body, "variant-cursorVariant").visible)

            const chips = findChild(body, "clientChipArea")
            verify(!chips.visible, "every client: no chips")
            flip(body, "Available to all clients")
            MotionClock.advance(0)
            compare(chips.progress, 0)
            MotionClock.advance(140)
            verify(chips.progress > 0 && chips.progress < 1)
            MotionClock.advance(20)
            compare(chips.progress, 1)

            const chip = findChild(body, "clientChip-Cursor").background
            const unselected = String(chip.color)
            press(body, "clientChip-Cursor")
            const selected = String(Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.1))
            MotionClock.advance(0)
            compare(String(chip.color), unselected, "a chip starts in its old colour")
            MotionClock.advance(70)
            verify(String(chip.color) !== unselected && String(chip.color) !== selected)
            MotionClock.advance(70)
            compare(String(chip.color), selected)

            const favorite = findChild(findChild(body, "switch-Favorite").parent.parent, "toggleTile")
            const off = String(favorite.color)
            flip(body, "Favorite")
            const on = String(Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.13))
            MotionClock.advance(0)
            compare(String(favorite.color), off, "a tile starts in its old colour")
            MotionClock.advance(70)
            verify(String(favorite.color) !== off && String(favorite.color) !== on)
            MotionClock.advance(70)
            compare(String(favorite.color), on)

            VelmoMotion.reduceMotion = true
            press(body, "variantsToggle")
            compare([variants.visible, chevron.rotation], [false, 0], "under reduced motion in the same frame")
            flip(body, "Favorite")
            compare(String(favorite.color), off)
            press(body, "clientChip-Cursor")
            compare(String(chip.color), unselected)
            keyClick(Qt.Key_Escape)
        }

        // A chosen client's mark and a switched-on row's symbol take the
        // accent itself.
        function test_chosenChipsAndSwitchedOnSymbolsTakeTheAccent() {
            Store.beginNewPrompt()
            const sheet = findChild(host, "promptEditorSheet")
            tryCompare(sheet, "opened", true)
            const body = sheet.bodyItem
            flip(body, "Available to all clients")
            press(body, "clientChip-Cursor")
            flip(body, "Favorite")
            const chip = findChild(body, "clientChip-Cursor")
            const mark = chip.contentItem.children[0]
            const symbol = findChild(findChild(body, "switch-Favorite").parent.parent, "toggleSymbol")
            compare([String(mark.color), String(symbol.color)], [String(AppTheme.accent), String(AppTheme.accent)])
            keyClick(Qt.Key_Escape)
        }
    }
}
