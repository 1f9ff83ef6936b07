import QtQuick
import Velmo

// The small indeterminate progress ring: three quarters of a circle that
// turns once a second while its window shows, still under reduced motion.
RepaintingCanvas {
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

    // A hidden or minimised window draws nothing, but a running animation
    // would still be ticked there for as long as it stays out of sight.
    readonly property bool windowShows: Window.visibility !== Window.Hidden && Window.visibility !== Window.Minimized

    RotationAnimator on rotation {
        objectName: "spinnerRotation"
        from: 0
        to: 360
        duration: 1000
        loops: Animation.Infinite
        running: spinner.running && spinner.visible && spinner.windowShows && !VelmoMotion.reduceMotion
    }
}
