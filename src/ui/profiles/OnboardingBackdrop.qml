import QtQuick
import Velmo

// The setup screen's backdrop: the canvas colour with an accent glow from
// the top leading corner and a blue one from the bottom trailing corner.
SoftGlowCanvas {
    id: backdrop

    readonly property bool dark: AppTheme.dark
    // Nothing under it shows through.
    readonly property bool opaque: true

    onDarkChanged: requestPaint()

    function glow(context, x, y, color, alpha) {
        const gradient = context.createRadialGradient(x, y, 40, x, y, 720)
        gradient.addColorStop(0, Qt.rgba(color.r, color.g, color.b, alpha))
        gradient.addColorStop(1, Qt.rgba(color.r, color.g, color.b, 0))
        context.fillStyle = gradient
        context.fillRect(0, 0, width, height)
    }

    onPaint: context => {
        context.fillStyle = AppTheme.canvas
        context.fillRect(0, 0, width, height)
        glow(context, 0, 0, AppTheme.accent, 0.16)
        glow(context, width, height, Qt.rgba(0.0, 0.48, 1.0, 1), 0.10)
    }
}
