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
