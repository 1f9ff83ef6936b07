import QtQuick
import QtTest
import Velmo

// A TestCase itself is never visible: the controls go on this item.
Item {
    id: testCase
    width: 600
    height: 400

    TestCase {
        name: "GlassControls"
        when: windowShown

        Component {
            id: segmentedComponent
            GlassSegmented {
                width: 300
                options: ["All", "Global", "Scoped"]
                selection: "All"
            }
        }
        Component {
            id: buttonComponent
            GlassButton {
                text: "Apply"
                prominent: true
            }
        }
        SignalSpy {
            id: activations
            signalName: "activated"
        }
        SignalSpy {
            id: clicks
            signalName: "clicked"
        }

        function pillIsBehind(pill, segment) {
            const at = segment.mapToItem(pill.parent, 0, 0)
            return pill.visible && Math.abs(pill.x - at.x) < 0.5 && Math.abs(pill.width - segment.width) < 0.5
        }

        function test_segmentedMovesItsSelectionByClickAndKey() {
            const control = createTemporaryObject(segmentedComponent, testCase)
            activations.target = control
            activations.clear()
            const pill = findChild(control, "segmentPill")
            compare(control.selectedIndex, 0)

            const scoped = findChild(control, "segment2")
            mouseClick(scoped)
            compare(control.selection, "Scoped")
            compare(activations.count, 1)
            compare(activations.signalArguments[0][0], "Scoped")
            tryVerify(() => pillIsBehind(pill, scoped), 1000, "the pill travelled to the clicked segment")
            verify(control.activeFocus, "a click gives the switch the keyboard")

            keyClick(Qt.Key_Left)
            compare(control.selection, "Global")
            keyClick(Qt.Key_Left)
            compare(control.selection, "All")
            keyClick(Qt.Key_Left)
            compare(control.selection, "All", "the first segment stays chosen")
            keyClick(Qt.Key_Right)
            compare(control.selection, "Global")
            tryVerify(() => pillIsBehind(pill, findChild(control, "segment1")), 1000, "the pill followed the key")

            mouseClick(findChild(control, "segment1"))
            compare(control.selection, "Global", "clicking the chosen segment keeps it")
        }

        function test_segmentedWithoutAMatchingSelectionShowsNoPill() {
            const control = createTemporaryObject(segmentedComponent, testCase, { selection: "Nothing" })
            compare(control.selectedIndex, -1)
            verify(!findChild(control, "segmentPill").visible)
            compare(control.implicitHeight, 32)
        }

        function test_disabledButtonIsDimmedAndIgnoresClicks() {
            const button = createTemporaryObject(buttonComponent, testCase, { enabled: false })
            clicks.target = button
            clicks.clear()
            compare(button.opacity, 0.42)
            compare(button.height, 30)
            mouseClick(button)
            compare(clicks.count, 0)

            button.enabled = true
            compare(button.opacity, 1)
            mouseClick(button)
            compare(clicks.count, 1)
        }

        function test_compactButtonIsSmaller() {
            const button = createTemporaryObject(buttonComponent, testCase, { compact: true })
            compare(button.height, 27)
            compare(button.leftPadding, 12)
        }
    }
}
