import QtQuick
import QtTest
import Velmo

// The prompts page on the real store: rows, the copy button's "Copied",
// the menus' fill item and the inspector.
Item {
    id: container

    width: 1100
    height: 760

    Component {
        id: pageComponent
        PromptsView {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "PromptsView"
        when: windowShown

        property var page

        function init() {
            fixture.reset()
            fixture.setPasteboard("", true)
            fixture.setPrompts([
                { name: "Strict code review", summary: "Find bugs", body: "Review {diff} for {goal}",
                  tags: ["code", "review", "security", "swift"], availableClients: ["Claude Code", "Cursor"] },
                { name: "Release notes", body: "Write release notes." },
                { name: "Codex only", body: "No variables", variants: [{ clientName: "Cursor", body: "Cursor text" }] },
            ])
            Store.showInspector = true
            page = createTemporaryObject(pageComponent, container)
            verify(page)
        }

        function cleanup() {
            VelmoMotion.reduceMotion = true
            MotionClock.release()
        }

        function row(name) {
            const found = findChild(page, "promptRow-" + name)
            verify(found, name)
            return found
        }

        // Return on the focused list copies the selected prompt's template,
        // as the row's copy button does, and the button says so.
        function test_returnCopiesTheSelectedPrompt() {
            const keys = findChild(page, "promptListKeyboard")
            keys.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Down)
            verify(row("Release notes").isSelected)
            keyClick(Qt.Key_Return)
            compare(fixture.pasteboardWritten(), ["Write release notes."])
            verify(row("Release notes").copied, "the copy button shows the copy")
        }

        function test_theHeaderCountsAndEachRowShowsItsMetadata() {
            tryCompare(findChild(page, "promptCount"), "text", "3 prompts")
            compare(findChild(row("Strict code review"), "promptSubtitle").text,
                    "Find bugs \u00B7 2 vars \u00B7 2 clients \u00B7 code, review, security")
            compare(findChild(row("Release notes"), "promptSubtitle").text, "0 vars \u00B7 all clients \u00B7 untagged")
            verify(row("Strict code review").isSelected, "the first row is selected while none was chosen")
            verify(!findChild(page, "promptsEmptyState").visible)
        }

        function test_anEmptyLibraryShowsTheEmptyStateWhoseButtonOpensAnEmptyEditor() {
            fixture.setPrompts([])
            tryCompare(findChild(page, "promptCount"), "text", "0 prompts")
            verify(findChild(page, "promptsEmptyState").visible)
            fixture.setEditingPrompt("Earlier")
            mouseClick(findChild(page, "emptyAddPrompt"))
            compare(Store.editingPrompt, null)
            compare(Store.showPromptEditor, true)
        }

        function test_theFillItemShowsOnlyWithAVariableOrAVariant_data() {
            return [
                { tag: "variables", name: "Strict code review", offered: true },
                { tag: "neither", name: "Release notes", offered: false },
                { tag: "a variant", name: "Codex only", offered: true },
            ]
        }
        function test_theFillItemShowsOnlyWithAVariableOrAVariant(data) {
            const shown = row(data.name)
            compare(shown.offersFill, data.offered)
            mouseClick(findChild(shown, "promptActions"))
            const actions = findChild(shown, "promptActionsMenu")
            tryCompare(actions, "opened", true)
            compare(findChild(shown, "fillAndCopyItem").visible, data.offered)
            keyClick(Qt.Key_Escape)
            tryCompare(actions, "visible", false)
            mouseClick(shown, 200, 20, Qt.RightButton)
            const context = findChild(shown, "promptContextMenu")
            tryCompare(context, "opened", true)
            compare(findChild(shown, "contextFillItem").visible, data.offered)
            keyClick(Qt.Key_Escape)
            tryCompare(context, "visible", false)
        }

        function test_copyingSaysCopiedOnlyWhenTheClipboardTookIt() {
            const shown = row("Release notes")
            const copy = findChild(shown, "copyPrompt")
            fixture.setPasteboard("", false)
            mouseClick(copy)
            verify(!shown.copied, "a refusing clipboard shows no confirmation")
            compare(copy.help, "Copy prompt template")
            compare(Store.workspaceError, "Release notes could not be copied to the clipboard.")

            fixture.setPasteboard("", true)
            mouseClick(copy)
            compare(fixture.pasteboardWritten(), ["Write release notes."])
            verify(shown.copied)
            compare(copy.help, "Copied")
            verify(shown.isSelected, "copying selects the row")
            tryCompare(shown, "copied", false, 3000, "the confirmation goes after a moment")
        }

        // "Copied" comes in with a 0.16 s ease-out and goes the same way.
        function test_copiedFadesInAndOut() {
            const shown = row("Release notes")
            const copy = findChild(shown, "copyPrompt")
            const symbol = findChild(copy, "buttonSymbol")
            MotionClock.hold()
            VelmoMotion.reduceMotion = false
            mouseClick(copy)
            MotionClock.advance(0)
            compare([symbol.name, symbol.opacity], ["checkmark", 0], "the check mark starts unseen")
            MotionClock.advance(140)
            verify(symbol.opacity > 0 && symbol.opacity < 1, "still fading in just before the end")
            MotionClock.advance(20)
            compare(symbol.opacity, 1)
            // The row's 1.2 s wait runs on the same clock.
            verify(shown.copied)
            MotionClock.advance(1200)
            wait(0) // the timer's end is delivered as an event
            verify(!shown.copied)
            MotionClock.advance(0)
            compare([symbol.name, symbol.opacity], ["doc.on.doc", 0], "the copy symbol comes back the same way")
            MotionClock.advance(160)
            compare(symbol.opacity, 1)

            VelmoMotion.reduceMotion = true
            MotionClock.release()
            mouseClick(copy)
            compare([symbol.name, symbol.opacity], ["checkmark", 1], "under reduced motion in the same frame")
        }

        function test_aSecondCopyRestartsTheConfirmation() {
            const shown = row("Release notes")
            const copy = findChild(shown, "copyPrompt")
            mouseClick(copy)
            wait(800)
            mouseClick(copy)
            wait(700)
            verify(shown.copied, "1.5 s after the first copy, 0.7 s after the second")
            tryCompare(shown, "copied", false, 3000)
        }

        function test_theInspectorShowsTheSelectedPrompt() {
            mouseClick(row("Strict code review"), 200, 20)
            const inspector = findChild(page, "promptInspector")
            verify(inspector)
            tryCompare(findChild(inspector, "inspectorName"), "text", "Strict code review")
            compare(inspector.details.variables.map(r => r.label), ["{diff}", "{goal}"])
            compare(inspector.details.availability.map(r => r.value), ["Claude Code", "Cursor"])
            verify(findChild(inspector, "inspectorFill").visible)

            mouseClick(row("Release notes"), 200, 20)
            tryCompare(findChild(inspector, "inspectorName"), "text", "Release notes")
            verify(!findChild(inspector, "inspectorFill").visible, "five actions without variables or variants")
            compare(findChild(inspector, "inspectorHint").text, "Copy sends the prompt template directly to the clipboard.")
        }

        function test_closedGroupsStayClosedAcrossPrompts() {
            const inspector = findChild(page, "promptInspector")
            mouseClick(findChild(inspector, "group-Variables"))
            verify(!inspector.isOpen("Variables"))
            mouseClick(row("Release notes"), 200, 20)
            verify(!inspector.isOpen("Variables"))
            verify(inspector.isOpen("Template"))
            verify(!inspector.isOpen("Usage"))
        }

        // A right click opens the menu and leaves the selection alone: the
        // menu's "Remove" keeps it where it was, its other items choose
        // their prompt.
        function test_theContextMenuChoosesItsPromptOnlyForItsOtherItems_data() {
            return [
                { tag: "Remove", item: "Remove", selected: "Release notes", removed: true },
                { tag: "Edit", item: "Edit", selected: "Codex only", removed: false },
            ]
        }
        function test_theContextMenuChoosesItsPromptOnlyForItsOtherItems(data) {
            fixture.storePromptsInLibrary()
            const expected = fixture.promptID(data.selected)
            mouseClick(row("Release notes"), 200, 20)
            compare(Store.selectedPromptID, fixture.promptID("Release notes"))
            const target = row("Codex only")
            mouseClick(target, 200, 20, Qt.RightButton)
            const context = findChild(target, "promptContextMenu")
            tryCompare(context, "opened", true)
            compare(Store.selectedPromptID, fixture.promptID("Release notes"), "the right click chose nothing")
            let item = null
            for (let index = 0; index < context.count; ++index)
                if (context.itemAt(index).text === data.item) item = context.itemAt(index)
            verify(item, data.item)
            mouseClick(item)
            fixture.runUntilIdle()
            compare(Store.selectedPromptID, expected)
            compare(fixture.promptID("Codex only") === "", data.removed)
        }
    }
}
