import QtQuick
import QtTest
import Velmo

// A TestCase itself is never visible: the controls go on this item.
Item {
    id: testCase
    width: 800
    height: 200

    TestCase {
        name: "MissingRemoteKeyButtons"
        when: windowShown

        // Records what the buttons ask of the store, and when.
        QtObject {
            id: fakeStore
            property var names: []
            property var times: []
            function beginAddingSecret(name) {
                names = names.concat([name])
                times = times.concat([Date.now()])
            }
        }
        Component {
            id: buttonsComponent
            MissingRemoteKeyButtons {
                store: fakeStore
            }
        }
        SignalSpy {
            id: dismissals
            signalName: "dismissRequested"
        }

        function init() {
            fakeStore.names = []
            fakeStore.times = []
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

        function test_clickClosesFirstAndCallsTheStoreAfterTheWait() {
            const row = createTemporaryObject(buttonsComponent, testCase, { names: ["GITHUB_TOKEN"] })
            dismissals.target = row
            const clicked = Date.now()
            mouseClick(findChild(row, "missingKey_GITHUB_TOKEN"))
            compare(dismissals.count, 1, "the presentation closes at once")
            compare(fakeStore.names.length, 0, "the store waits")
            // The view goes away with its presentation; the call still comes.
            row.destroy()
            tryVerify(() => fakeStore.names.length === 1, 2000)
            compare(fakeStore.names[0], "GITHUB_TOKEN")
            verify(fakeStore.times[0] - clicked >= 340, "called " + (fakeStore.times[0] - clicked) + " ms after the click")
        }
    }
}
