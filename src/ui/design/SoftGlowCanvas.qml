import QtQuick

// A canvas for soft fills, such as glows and vignettes, whose every detail
// is many pixels across: painted at a quarter of its size and drawn scaled
// up, smoothly, which comes within three levels of a colour of the whole
// painting for a sixteenth of its work and of its texture. `paint` gets
// the context already scaled, so that its handler paints in the item's
// own coordinates.
Item {
    id: glows

    signal paint(var context)

    // Out of view it paints once it comes into view.
    function requestPaint() {
        if (visible) canvas.requestPaint()
    }

    // A glow's centre follows the item's size, which moves it before the
    // smaller canvas has grown by a pixel.
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    RepaintingCanvas {
        id: canvas

        readonly property real reduction: 4

        width: Math.ceil(glows.width / reduction)
        height: Math.ceil(glows.height / reduction)
        scale: reduction
        transformOrigin: Item.TopLeft
        smooth: true

        onPaint: {
            const context = getContext("2d")
            context.reset()
            context.scale(1 / reduction, 1 / reduction)
            glows.paint(context)
        }
    }
}
