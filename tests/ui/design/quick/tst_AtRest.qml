import QtQuick
import QtQuick.Window
import QtTest
import Velmo

// The controls that move for as long as they show (the busy loader, the
// spinner, the command bar's breathing glow) stop while their window is
// hidden or minimised, and move again when it shows: a window out of sight
// costs no processor time.
Item {
    id: container
    width: 300
    height: 200

    Component {
        id: windowComponent
        Window {
            width: 300
            height: 200
            visible: true
            ChromaticOrbitLoader { objectName: "loader"; size: 40 }
            ActivitySpinner { objectName: "spinner"; x: 60 }
            CommandBarGlow {
                objectName: "glow"
                x: 100
                width: 160
                height: 40
                Rectangle { implicitWidth: 160; implicitHeight: 40 }
            }
        }
    }

    TestCase {
        name: "AtRest"
        when: windowShown

        function init() { VelmoMotion.reduceMotion = false }
        function cleanup() { VelmoMotion.reduceMotion = true }

        function moving(window) {
            const named = (item, name) => findChild(findChild(window.contentItem, item), name)
            return [
                { what: "the loader's clock", running: () => named("loader", "orbitClock").ticking },
                { what: "the glow's clock", running: () => named("glow", "glowClock").ticking },
                { what: "the spinner's turn", running: () => named("spinner", "spinnerRotation").running },
            ]
        }

        function test_nothingMovesWhileTheWindowIsOutOfSight_data() {
            return [
                { tag: "hidden", leave: window => window.hide() },
                { tag: "minimised", leave: window => window.showMinimized() },
            ]
        }
        function test_nothingMovesWhileTheWindowIsOutOfSight(data) {
            const window = createTemporaryObject(windowComponent, container)
            verify(window)
            const parts = moving(window)
            for (const part of parts) tryVerify(part.running, 2000, part.what + " moves while its window shows")
            data.leave(window)
            for (const part of parts) tryVerify(() => !part.running(), 2000, part.what + " rests out of sight")
            window.showNormal()
            for (const part of parts) tryVerify(part.running, 2000, part.what + " moves again once shown")
        }
    }
}
