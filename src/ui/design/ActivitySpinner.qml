import QtQuick
import Velmo

// The small indeterminate progress ring: three quarters of a circle that
// turns once a second, still under reduced motion.
Canvas {
    id: spinner

    property bool running: true
    property color tint: AppTheme.secondaryText

    implicitWidth: 16
    implicitHeight: 16
    onTintChanged: requestPaint()

    onPaint: {
        const context = getContext("2d")
        context.reset()
        const lineWidth = Math.max(1.5, width / 9)
        context.beginPath()
        context.arc(width / 2, height / 2, width / 2 - lineWidth, 0, 1.5 * Math.PI)
        context.lineWidth = lineWidth
        context.lineCap = "round"
        context.strokeStyle = tint
        context.stroke()
    }

    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 1000
        loops: Animation.Infinite
        running: spinner.running && spinner.visible && !VelmoMotion.reduceMotion
    }
}
