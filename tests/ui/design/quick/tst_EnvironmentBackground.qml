import QtQuick
import QtTest
import Velmo

// The window's backdrop draws its glows unless an opaque backdrop put in
// it covers it whole, as setup's does; they come back once it no longer
// covers.
Item {
    id: container
    width: 400
    height: 300

    Component {
        id: backdropComponent
        EnvironmentBackground {
            anchors.fill: parent
        }
    }
    Component {
        id: coverComponent
        Rectangle {
            property bool opaque: true
            color: "black"
        }
    }

    TestCase {
        name: "EnvironmentBackground"
        when: windowShown

        function test_glowsShowUnlessAnOpaqueBackdropCoversThemWhole_data() {
            return [
                { tag: "an opaque cover over the whole", cover: {}, drawn: false },
                { tag: "a cover over part", cover: { width: 200 }, drawn: true },
                { tag: "a cover moved off the corner", cover: { x: 10 }, drawn: true },
                { tag: "a cover fading", cover: { opacity: 0.5 }, drawn: true },
                { tag: "a hidden cover", cover: { visible: false }, drawn: true },
                { tag: "a cover that lets the backdrop through", cover: { opaque: false }, drawn: true },
            ]
        }
        function test_glowsShowUnlessAnOpaqueBackdropCoversThemWhole(data) {
            const backdrop = createTemporaryObject(backdropComponent, container)
            const glows = findChild(backdrop, "environmentGlows")
            verify(glows.visible, "drawn with nothing over it")
            const cover = createTemporaryObject(coverComponent, backdrop,
                                                Object.assign({ width: backdrop.width, height: backdrop.height }, data.cover))
            compare(glows.visible, data.drawn)
            cover.destroy()
            tryCompare(glows, "visible", true)
        }
    }
}
