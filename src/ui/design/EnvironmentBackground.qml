import QtQuick
import Velmo

// The window's backdrop: a base colour under three radial glows whose
// centres move with the window's size while their radii stay fixed. A
// backdrop put in it (setup's) is drawn over it; while an opaque one
// covers it whole, its own glows are neither painted nor drawn.
Item {
    id: backdrop

    readonly property bool covered: {
        for (let index = 0; index < children.length; ++index) {
            const child = children[index]
            if (child.opaque === true && child.visible && child.opacity >= 1 && child.x <= 0 && child.y <= 0
                    && child.x + child.width >= width && child.y + child.height >= height)
                return true
        }
        return false
    }

    SoftGlowCanvas {
        id: glows
        objectName: "environmentGlows"

        readonly property bool dark: AppTheme.dark

        anchors.fill: parent
        visible: !backdrop.covered

        onDarkChanged: requestPaint()

        // Gradients fade to the same colour at alpha 0, so no grey seam shows.
        function transparent(color) {
            return Qt.rgba(color.r, color.g, color.b, 0)
        }

        function radial(context, centreX, centreY, startRadius, endRadius, from, to) {
            const x = centreX * width
            const y = centreY * height
            const gradient = context.createRadialGradient(x, y, startRadius, x, y, endRadius)
            gradient.addColorStop(0, from)
            gradient.addColorStop(1, to)
            context.fillStyle = gradient
            context.fillRect(0, 0, width, height)
        }

        onPaint: context => {
            context.fillStyle = AppTheme.adaptive(Qt.rgba(0.89, 0.90, 0.93, 1), Qt.rgba(0.125, 0.135, 0.155, 1))
            context.fillRect(0, 0, width, height)
            const upper = AppTheme.adaptive(Qt.rgba(1, 1, 1, 0.95), Qt.rgba(0.32, 0.34, 0.39, 0.40))
            radial(context, 0.32, -0.08, 0, 980, upper, transparent(upper))
            const side = AppTheme.adaptive(Qt.rgba(0.80, 0.84, 0.95, 0.70), Qt.rgba(0.22, 0.24, 0.30, 0.30))
            radial(context, 1.05, 0.5, 0, 900, side, transparent(side))
            const vignette = AppTheme.adaptive(Qt.rgba(0.58, 0.60, 0.67, 0.40), Qt.rgba(0.04, 0.045, 0.06, 0.55))
            radial(context, 0.5, 1.2, 100, 1050, transparent(vignette), vignette)
        }
    }
}
