import QtQuick
import QtTest
import Velmo

// A soft shadow shows past its surface's edges, darkest at the edge and
// gone a blur's reach away, and its offset moves it down: below the
// surface it reaches further than above.
Rectangle {
    id: container
    width: 300
    height: 240
    color: "white"

    Item {
        id: surface
        x: 100
        y: 80
        width: 100
        height: 60

        SoftShadow {
            id: shadow
            blurRadius: 24
            offsetY: 6
            shapeRadius: 8
            color: "black"
        }
    }

    TestCase {
        name: "SoftShadow"
        when: windowShown

        function darkness(image, x, y) {
            return 1 - image.pixel(x, y).r
        }

        function test_fadesFromTheEdgeAndFollowsItsOffset() {
            if (GraphicsInfo.api === GraphicsInfo.Software)
                skip("the software renderer draws no shader effect")
            let image
            tryVerify(() => {
                image = grabImage(container)
                return darkness(image, 150, 110) > 0.5
            })
            const centreX = 150
            const bottom = surface.y + surface.height
            verify(darkness(image, centreX, bottom + 4) > darkness(image, centreX, bottom + 14))
            verify(darkness(image, centreX, bottom + 14) > darkness(image, centreX, bottom + 24))
            compare(darkness(image, centreX, bottom + 60), 0)
            compare(darkness(image, 20, 20), 0)
            verify(darkness(image, centreX, bottom + 8) > darkness(image, centreX, surface.y - 8))
        }
    }
}
