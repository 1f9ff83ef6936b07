import QtQuick
import QtTest
import Velmo

// The missing-key buttons of a remote server on the real store: a click
// closes the presentation at once and, after the wait, opens the key editor
// with the variable name filled in, even once the buttons are gone.
// A TestCase itself is never visible: the controls go on this item.
Item {
    id: testCase
    width: 800
    height: 200

    TestCase {
        id: buttonsTest
        name: "MissingRemoteKeyButtons"
        when: windowShown

        property var editorOpenedAt: []

        Connections {
            target: Store
            function onShowSecretEditorChanged() {
                if (Store.showSecretEditor) buttonsTest.editorOpenedAt = buttonsTest.editorOpenedAt.concat([Date.now()])
            }
        }
        Component {
            id: buttonsComponent
            MissingRemoteKeyButtons {}
        }
        SignalSpy {
            id: dismissals
            signalName: "dismissRequested"
        }

        function init() {
            fixture.reset()
            editorOpenedAt = []
            dismissals.clear()
        }

        function test_showsAtMostThreeButtonsInOrder() {
            const row = createTemporaryObject(buttonsComponent, testCase,
                                              { names: ["OPENAI_API_KEY", "GITHUB_TOKEN", "BRAVE_API_KEY", "EXA_API_KEY", "LINEAR_API_KEY"] })
            verify(findChild(row, "missingKey_OPENAI_API_KEY"))
            verify(findChild(row, "missingKey_GITHUB_TOKEN"))
            verify(findChild(row, "missingKey_BRAVE_API_KEY"))
            verify(!findChild(row, "missingKey_EXA_API_KEY"), "a fourth name gets no button")
            compare(findChild(row, "missingKey_GITHUB_TOKEN").height, 27)

            const empty = createTemporaryObject(buttonsComponent, testCase, { names: [] })
            compare(empty.implicitWidth, 0)
        }

        function test_aClickOpensTheKeyEditorWithTheNameFilledIn() {
            const row = createTemporaryObject(buttonsComponent, testCase, { names: ["GITHUB_TOKEN", "OPENAI_API_KEY"] })
            dismissals.target = row
            const clicked = Date.now()
            mouseClick(findChild(row, "missingKey_OPENAI_API_KEY"))
            compare(dismissals.count, 1, "the presentation closes at once")
            compare(Store.showSecretEditor, false, "the store waits")
            tryCompare(Store, "showSecretEditor", true, 2000)
            compare(Store.prefilledSecretEnvironmentName, "OPENAI_API_KEY")
            compare(Store.editingSecret, null, "a new key, not an edit of another")
            compare(fixture.written("prefilledSecretEnvironmentName"), ["OPENAI_API_KEY"])
            compare(editorOpenedAt.length, 1)
            const waited = editorOpenedAt[0] - clicked
            verify(waited >= 340, "opened " + waited + " ms after the click")
        }

        function test_theEditorOpensAfterTheButtonsAreGone() {
            const row = createTemporaryObject(buttonsComponent, testCase, { names: ["GITHUB_TOKEN"] })
            mouseClick(findChild(row, "missingKey_GITHUB_TOKEN"))
            // The view goes away with its presentation; the call still comes.
            row.destroy()
            tryCompare(Store, "showSecretEditor", true, 2000)
            compare(Store.prefilledSecretEnvironmentName, "GITHUB_TOKEN")
        }
    }
}
