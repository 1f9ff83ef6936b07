import QtQuick
import QtTest
import Velmo

// A canvas paints again when its size changes and each time it comes into
// view, so that one built out of sight shows what it paints when shown;
// sized out of view, it waits until it is shown.
Item {
    id: container
    width: 400
    height: 300

    Item {
        id: page
        anchors.fill: parent
        visible: false
        RepaintingCanvas {
            id: canvas
            width: 200
            height: 120
            onPaint: getContext("2d").reset()
        }
    }
    SignalSpy {
        id: paints
        target: canvas
        signalName: "painted"
    }

    TestCase {
        name: "RepaintingCanvas"
        when: windowShown

        function test_paintsWhenResizedAndEachTimeItComesIntoView() {
            page.visible = true
            paints.wait()
            paints.clear()
            canvas.height = 180
            paints.wait()
            for (let shown = 0; shown < 2; ++shown) {
                page.visible = false
                paints.clear()
                page.visible = true
                paints.wait()
            }
        }

        function test_waitsOutOfViewUntilShown() {
            page.visible = false
            paints.clear()
            canvas.width = 260
            canvas.height = 140
            wait(50)
            compare(paints.count, 0)
            page.visible = true
            paints.wait()
        }
    }
}
