import QtQuick
import Velmo

// A 1-point line inside a rounded rectangle's edge, coloured by a vertical
// gradient evenly through `colors`.
RepaintingCanvas {
    id: edge

    property real radius: 0
    property var colors: [AppTheme.glassHighlight, AppTheme.border, AppTheme.border]
    property real lineWidth: 1

    onColorsChanged: requestPaint()
    onRadiusChanged: requestPaint()

    onPaint: {
        const context = getContext("2d")
        context.reset()
        const inset = lineWidth / 2
        const gradient = context.createLinearGradient(0, 0, 0, height)
        for (let i = 0; i < colors.length; ++i)
            gradient.addColorStop(colors.length > 1 ? i / (colors.length - 1) : 0, colors[i])
        context.strokeStyle = gradient
        context.lineWidth = lineWidth
        context.beginPath()
        context.roundedRect(inset, inset, width - lineWidth, height - lineWidth,
                            Math.max(0, radius - inset), Math.max(0, radius - inset))
        context.stroke()
    }
}
