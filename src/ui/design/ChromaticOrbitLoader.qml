import QtQuick
import Qt5Compat.GraphicalEffects
import Velmo

// The busy indicator: a ring with two crossed orbits on which an amber and a
// blue dot circle in opposite phase, growing as they swing near. It follows
// the design clock at up to 30 frames a second and stands still under
// reduced motion and while its window is out of sight.
Item {
    id: loader

    property real size: 40

    readonly property color amber: Qt.rgba(0.97, 0.55, 0.2, 1)
    readonly property color blue: Qt.rgba(0.33, 0.53, 0.99, 1)

    width: size
    height: size
    Accessible.ignored: true

    // The two glows of the whole square, blue under amber. They are shader
    // effects, so the software renderer draws the loader without them
    // rather than not at all.
    component SquareGlows: Item {
        id: glows
        property var source
        readonly property real radius: 0.12 * loader.size

        Repeater {
            model: [loader.blue, loader.amber]
            DropShadow {
                required property color modelData
                anchors.fill: parent
                source: glows.source
                radius: glows.radius
                samples: 1 + 2 * Math.ceil(glows.radius)
                color: Qt.rgba(modelData.r, modelData.g, modelData.b, 0.35)
                transparentBorder: true
            }
        }
    }

    AnimationClock {
        id: clock
        objectName: "orbitClock"
        interval: 33
        running: !VelmoMotion.reduceMotion && loader.visible
        window: loader.Window.window
    }
    OrbitLoaderPhase {
        id: orbit
        seconds: clock.seconds
        size: loader.size
    }

    component Dot: Item {
        id: dot
        property color tint
        property real offsetX
        property real offsetY
        property real depthScale
        readonly property real diameter: 0.16 * loader.size
        x: loader.size / 2 + offsetX - diameter / 2
        y: loader.size / 2 + offsetY - diameter / 2
        width: diameter
        height: diameter
        scale: depthScale
        // The glow: a wider, fainter disc that needs no shader.
        Rectangle {
            anchors.centerIn: parent
            width: dot.diameter * 2
            height: width
            radius: width / 2
            color: Qt.rgba(dot.tint.r, dot.tint.g, dot.tint.b, 0.22)
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: dot.tint
        }
    }

    // Drawn with a margin, since the dots swing past the square's edge and
    // the glows reach beyond it.
    Item {
        x: -0.25 * loader.size
        y: -0.25 * loader.size
        width: 1.5 * loader.size
        height: 1.5 * loader.size
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: SquareGlows {}

        Item {
            x: 0.25 * loader.size
            y: 0.25 * loader.size
            width: loader.size
            height: loader.size

            RepaintingCanvas {
                id: orbits
                anchors.fill: parent
                readonly property bool dark: AppTheme.dark
                onDarkChanged: requestPaint()

                function ellipse(context, w, h, lineWidth, style) {
                    context.beginPath()
                    context.ellipse((width - w) / 2 + lineWidth / 2, (height - h) / 2 + lineWidth / 2,
                                    w - lineWidth, h - lineWidth)
                    context.lineWidth = lineWidth
                    context.strokeStyle = style
                    context.stroke()
                }

                onPaint: {
                    const context = getContext("2d")
                    context.reset()
                    const s = loader.size
                    ellipse(context, s, s, Math.max(0.022 * s, 1), AppTheme.border)
                    ellipse(context, s, 0.42 * s, Math.max(0.02 * s, 1), AppTheme.hairline)
                    ellipse(context, s, 0.42 * s, 1, Qt.rgba(loader.amber.r, loader.amber.g, loader.amber.b, 0.28))
                    ellipse(context, 0.42 * s, s, 1, Qt.rgba(loader.blue.r, loader.blue.g, loader.blue.b, 0.28))
                }
            }

            Dot {
                objectName: "amberDot"
                tint: loader.amber
                offsetX: orbit.amberX
                offsetY: orbit.amberY
                depthScale: orbit.amberScale
                opacity: orbit.amberOpacity
            }
            Dot {
                objectName: "blueDot"
                tint: loader.blue
                offsetX: orbit.blueX
                offsetY: orbit.blueY
                depthScale: orbit.blueScale
                opacity: orbit.blueOpacity
            }
        }
    }
}
