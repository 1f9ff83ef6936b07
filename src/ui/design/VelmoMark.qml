import QtQuick
import Velmo

// The logo drawn in code: a circuit tree growing from a glowing origin node
// through five branches to five rings. Coordinates are fractions of `size`.
RepaintingCanvas {
    id: mark

    property real size: 64
    property bool animated: false
    property color inkOutline: Qt.rgba(0.055, 0.095, 0.12, 1)
    property color inkDark: Qt.rgba(0.13, 0.19, 0.23, 1)
    property color inkLight: Qt.rgba(0.3, 0.36, 0.4, 1)
    property color electricBlue: Qt.rgba(0.08, 0.34, 1.0, 1)

    width: size
    height: size
    Accessible.ignored: true

    readonly property var rings: [[0.5, 0.14], [0.255, 0.27], [0.745, 0.27], [0.135, 0.555], [0.865, 0.555]]

    function withAlpha(color, alpha) {
        return Qt.rgba(color.r, color.g, color.b, alpha)
    }

    function inkGradient(context, x, y, side) {
        const gradient = context.createLinearGradient(x, y, x + side, y + side)
        gradient.addColorStop(0, inkLight)
        gradient.addColorStop(0.5, inkDark)
        gradient.addColorStop(1, inkOutline)
        return gradient
    }

    function branches(context) {
        const s = size
        context.beginPath()
        context.moveTo(0.5 * s, 0.8 * s)
        context.lineTo(0.5 * s, 0.198 * s)
        context.moveTo(0.445 * s, 0.755 * s)
        context.bezierCurveTo(0.445 * s, 0.585 * s, 0.435 * s, 0.41 * s, 0.315 * s, 0.311 * s)
        context.moveTo(0.555 * s, 0.755 * s)
        context.bezierCurveTo(0.555 * s, 0.585 * s, 0.565 * s, 0.41 * s, 0.685 * s, 0.311 * s)
        context.moveTo(0.405 * s, 0.785 * s)
        context.bezierCurveTo(0.392 * s, 0.675 * s, 0.335 * s, 0.555 * s, 0.245 * s, 0.555 * s)
        context.lineTo(0.193 * s, 0.555 * s)
        context.moveTo(0.595 * s, 0.785 * s)
        context.bezierCurveTo(0.608 * s, 0.675 * s, 0.665 * s, 0.555 * s, 0.755 * s, 0.555 * s)
        context.lineTo(0.807 * s, 0.555 * s)
    }

    // A ring of `lineWidth` drawn inside a circle of `diameter` around (cx, cy).
    function ring(context, cx, cy, diameter, lineWidth, style) {
        context.beginPath()
        context.arc(cx, cy, Math.max(0, diameter / 2 - lineWidth / 2), 0, 2 * Math.PI)
        context.lineWidth = lineWidth
        context.strokeStyle = style
        context.stroke()
    }

    function disc(context, cx, cy, diameter, style) {
        context.beginPath()
        context.arc(cx, cy, diameter / 2, 0, 2 * Math.PI)
        context.fillStyle = style
        context.fill()
    }

    onPaint: {
        const context = getContext("2d")
        context.reset()
        const s = size
        const outline = Math.max(0.028 * s, 0.92)
        const inner = Math.max(0.022 * s, 0.72)
        const ox = 0.5 * s, oy = 0.8 * s

        // Core halo: a soft blue disc, blurred by its shadow.
        context.save()
        context.shadowColor = withAlpha(electricBlue, 0.34)
        context.shadowBlur = 2 * Math.max(0.055 * s, 1.2)
        disc(context, ox, oy, 0.27 * s, withAlpha(electricBlue, 0.34))
        context.restore()

        context.lineCap = "round"
        context.lineJoin = "round"
        branches(context)
        context.lineWidth = outline
        context.strokeStyle = inkOutline
        context.stroke()
        context.lineWidth = inner
        context.strokeStyle = inkGradient(context, 0, 0, s)
        context.stroke()
        // The highlight, kept inside the ink stroke by drawing it narrower.
        context.save()
        context.translate(-0.1 * inner, -0.12 * inner)
        branches(context)
        context.lineWidth = Math.max(0.2 * inner, 0.25)
        context.strokeStyle = Qt.rgba(1, 1, 1, 0.12)
        context.stroke()
        context.restore()

        const ringSide = 0.116 * s
        for (const [x, y] of rings) {
            ring(context, x * s, y * s, ringSide, outline, inkOutline)
            ring(context, x * s, y * s, ringSide, inner, inkGradient(context, x * s - ringSide / 2, y * s - ringSide / 2, ringSide))
        }

        const nodeSide = 0.226 * s
        ring(context, ox, oy, nodeSide, 1.08 * outline, inkOutline)
        ring(context, ox, oy, nodeSide, 1.02 * inner, inkGradient(context, ox - nodeSide / 2, oy - nodeSide / 2, nodeSide))
        context.save()
        context.shadowColor = withAlpha(electricBlue, 0.75)
        context.shadowBlur = 2 * 0.018 * s
        ring(context, ox, oy, nodeSide - 2 * 1.15 * inner, 0.46 * inner, withAlpha(electricBlue, 0.72))
        context.restore()
        disc(context, ox, oy, 0.118 * s, inkOutline)

        const core = 0.101 * s
        const gradient = context.createRadialGradient(ox - core / 2 + 0.46 * core, oy - core / 2 + 0.42 * core, 0,
                                                      ox - core / 2 + 0.46 * core, oy - core / 2 + 0.42 * core, 0.063 * s)
        gradient.addColorStop(0, Qt.rgba(1, 1, 1, 1))
        gradient.addColorStop(0.2, Qt.rgba(0.56, 0.9, 1.0, 1))
        gradient.addColorStop(0.48, Qt.rgba(0.08, 0.47, 1.0, 1))
        gradient.addColorStop(0.82, Qt.rgba(0.02, 0.18, 0.74, 1))
        gradient.addColorStop(1, Qt.rgba(0.01, 0.08, 0.3, 1))
        context.save()
        context.shadowColor = withAlpha(electricBlue, 0.92)
        context.shadowBlur = 2 * 0.032 * s
        disc(context, ox, oy, core, gradient)
        context.restore()
    }
}
