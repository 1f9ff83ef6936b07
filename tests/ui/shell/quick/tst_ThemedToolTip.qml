import QtQuick
import QtTest
import Velmo

// The toolbar's tooltips: the design system's own, on the opaque popup
// panel, after the pointer has rested on the button.
Item {
    id: container

    width: 400
    height: 200

    Component {
        id: buttonComponent
        ToolbarButton {
            x: 180
            y: 120
            systemImage: "arrow.clockwise"
            help: "Refresh local configurations"
            // As on a desktop with a mouse; the offscreen platform has none.
            hoverEnabled: true
        }
    }

    TestCase {
        name: "ThemedToolTip"
        when: windowShown

        function tipOf(button) {
            for (let index = 0; index < button.data.length; ++index)
                if (button.data[index] instanceof ThemedToolTip) return button.data[index]
            return null
        }

        function test_restingThePointerShowsTheHelpOnAnOpaquePanel() {
            const button = createTemporaryObject(buttonComponent, container)
            const tip = tipOf(button)
            verify(tip, "the themed tooltip, not the toolkit's")
            waitForRendering(button)
            mouseMove(button, 15, 15)
            verify(!tip.visible, "not at once")
            tryCompare(tip, "opened", true, 3000)
            compare(tip.contentItem.text, "Refresh local configurations")
            compare(tip.background.color.a, 1)
            verify(tip.y + button.mapToItem(container, 0, 0).y < button.mapToItem(container, 0, 0).y, "above the button")
            mouseMove(container, 5, 5)
            tryCompare(tip, "visible", false)
        }

        function test_noHelpNoTooltip() {
            const button = createTemporaryObject(buttonComponent, container, { help: "" })
            waitForRendering(button)
            mouseMove(button, 15, 15)
            wait(800)
            verify(!tipOf(button).visible)
        }
    }
}
