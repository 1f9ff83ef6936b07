import QtQuick
import QtTest
import Velmo

// A TestCase itself is never visible: the controls go on this item.
Item {
    id: testCase
    width: 600
    height: 400

    TestCase {
        name: "ThemedFields"
        when: windowShown

        Component {
            id: editorComponent
            ThemedTextEditor {
                width: 300
                minHeight: 120
                placeholder: "Describe the prompt"
            }
        }
        Component {
            id: fieldComponent
            ThemedTextField {
                width: 300
                placeholder: "Server name"
            }
        }

        Component {
            id: menuFieldComponent
            ThemedMenuField {
                width: 200
                options: ["option-space", "control-space", "shift-command-k", "disabled"]
                label: option => ({ "option-space": "Alt+Space", "control-space": "Ctrl+Space",
                                    "shift-command-k": "Shift+Super+K", "disabled": "Disabled" })[option] ?? option
                selection: "option-space"
            }
        }

        function menuTitles(menu) {
            const titles = []
            for (let index = 0; index < menu.count; ++index) titles.push(menu.itemAt(index).text)
            return titles
        }

        Component {
            id: builtInTheBackgroundComponent
            Loader {
                asynchronous: true
                sourceComponent: menuFieldComponent
            }
        }

        // Built in the background (as pages are), a field's items are
        // made one at a time and not necessarily in their order.
        function test_aMenuFieldListsItsOptionsInTheirOrder_data() {
            return [{ tag: "built at once", background: false }, { tag: "built in the background", background: true }]
        }
        function test_aMenuFieldListsItsOptionsInTheirOrder(data) {
            let field = null
            if (data.background) {
                const loader = createTemporaryObject(builtInTheBackgroundComponent, testCase)
                tryCompare(loader, "status", Loader.Ready)
                field = loader.item
            } else {
                field = createTemporaryObject(menuFieldComponent, testCase)
            }
            const menu = findChild(field, "menuFieldMenu")
            mouseClick(field)
            tryCompare(menu, "opened", true)
            compare(menuTitles(menu), ["Alt+Space", "Ctrl+Space", "Shift+Super+K", "Disabled"])
            menu.close()
            tryCompare(menu, "visible", false)

            field.options = ["disabled", "option-space"]
            mouseClick(field)
            tryCompare(menu, "opened", true)
            compare(menuTitles(menu), ["Disabled", "Alt+Space"], "new options replace the old, in their order")
            menu.itemAt(0).triggered()
            compare(field.selection, "disabled")
            compare(findChild(field, "menuFieldLabel").text, "Disabled")
        }

        function test_focusTurnsTheOutlineIntoTheAccentRingOverATenthOfASecond() {
            MotionClock.hold()
            VelmoMotion.reduceMotion = false
            const field = createTemporaryObject(fieldComponent, testCase)
            const editor = createTemporaryObject(editorComponent, testCase, { y: 60 })
            for (const subject of [{ outline: field.background, focus: () => field.forceActiveFocus() },
                                   { outline: editor, focus: () => editor.editor.forceActiveFocus() }]) {
                compare([subject.outline.border.width, subject.outline.border.color], [1, AppTheme.border])
                subject.focus()
                MotionClock.advance(0)
                compare(subject.outline.border.width, 1, "the ring starts from the plain outline")
                MotionClock.advance(60)
                verify(subject.outline.border.width > 1 && subject.outline.border.width < 1.6)
                MotionClock.advance(60)
                compare([subject.outline.border.width, subject.outline.border.color], [1.6, AppTheme.accent])
            }
            VelmoMotion.reduceMotion = true
            field.forceActiveFocus()
            compare([field.background.border.width, field.background.border.color], [1.6, AppTheme.accent],
                    "under reduced motion the ring comes at once")
            MotionClock.release()
        }

        function test_editorPlaceholderPassesClicksToTheEditor() {
            const box = createTemporaryObject(editorComponent, testCase)
            const placeholder = findChild(box, "editorPlaceholder")
            verify(placeholder.visible)
            compare(box.height, 120)
            mouseClick(placeholder, 10, 5)
            verify(box.editor.activeFocus, "the click on the placeholder focused the editor")
            keyClick(Qt.Key_Space)
            verify(!placeholder.visible, "a single space hides the placeholder")
            keyClick(Qt.Key_Backspace)
            verify(placeholder.visible, "deleting the last character shows it again")
            compare(box.height, 120)
        }

        function test_fieldPlaceholderPassesClicksToTheField() {
            const field = createTemporaryObject(fieldComponent, testCase)
            const placeholder = findChild(field, "fieldPlaceholder")
            verify(placeholder.visible)
            compare(field.height, 34)
            mouseClick(placeholder, 5, 5)
            verify(field.activeFocus)
            keyClick(Qt.Key_A)
            compare(field.text, "a")
            verify(!placeholder.visible)
        }

        function test_disabledFieldIsDimmedAndTakesNoFocus() {
            const field = createTemporaryObject(fieldComponent, testCase, { disabled: true, secure: true, text: "hidden" })
            compare(field.opacity, 0.7)
            compare(field.echoMode, TextInput.Password)
            mouseClick(field)
            verify(!field.activeFocus)
        }
    }
}
