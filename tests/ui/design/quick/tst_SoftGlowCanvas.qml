import QtQuick
import QtTest
import Velmo

// A soft-glow canvas is painted in its own coordinates, however much
// smaller it paints: a fill of its right half covers that half to the last
// pixel, and follows the item as it grows.
Item {
    id: container
    width: 400
    height: 300

    SoftGlowCanvas {
        id: glows
        width: 200
        height: 120
        onPaint: context => {
            context.fillStyle = "blue"
            context.fillRect(0, 0, width / 2, height)
            context.fillStyle = "red"
            context.fillRect(width / 2, 0, width / 2, height)
        }
    }

    TestCase {
        name: "SoftGlowCanvas"
        when: windowShown

        function isRed(image, x, y) {
            const pixel = image.pixel(x, y)
            return pixel.r > 0.9 && pixel.b < 0.1
        }
        function isBlue(image, x, y) {
            const pixel = image.pixel(x, y)
            return pixel.b > 0.9 && pixel.r < 0.1
        }

        function test_paintsInTheItemsCoordinatesAndFollowsItsSize() {
            tryVerify(() => {
                const image = grabImage(glows)
                return isBlue(image, 40, 60) && isRed(image, 160, 60) && isRed(image, 199, 119) && isBlue(image, 0, 0)
            })
            glows.width = 300
            tryVerify(() => {
                const image = grabImage(glows)
                return isBlue(image, 120, 60) && isRed(image, 200, 60) && isRed(image, 299, 119)
            })
        }
    }
}
