import QtQuick
import QtQuick.Shapes
import Velmo

// A compact trend line over `values` (oldest first) with a soft fill under
// it and a dot on the newest point, drawn with shapes so the software
// renderer draws it too. Revealed, the line draws along its length from
// left to right, the fill fades in and the dot springs in; with reduced
// motion everything shows at once, revealed or not.
Item {
    id: sparkline

    property var values: []
    property bool isRevealed: true

    readonly property bool shown: isRevealed || VelmoMotion.reduceMotion
    readonly property var linePoints: SparklineGeometry.line(values, width, height)
    readonly property var fillPoints: SparklineGeometry.fill(values, width, height)
    // How much of the line is drawn, 0 to 1.
    property real lineProgress: shown ? 1 : 0

    Accessible.role: Accessible.Graphic
    Accessible.name: qsTr("Trend over time")

    Behavior on lineProgress {
        enabled: !VelmoMotion.reduceMotion
        NumberAnimation { duration: 1200; easing.type: Easing.Bezier; easing.bezierCurve: [0.77, 0, 0.175, 1, 1, 1] }
    }

    Shape {
        objectName: "sparklineFill"
        anchors.fill: parent
        visible: sparkline.fillPoints.length > 0
        opacity: sparkline.shown ? 1 : 0
        Behavior on opacity {
            enabled: !VelmoMotion.reduceMotion
            SequentialAnimation {
                PauseAnimation { duration: 500 }
                NumberAnimation { duration: 700; easing.type: Easing.Bezier; easing.bezierCurve: [0.23, 1, 0.32, 1, 1, 1] }
            }
        }
        ShapePath {
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0; y1: 0
                x2: 0; y2: sparkline.height
                GradientStop { position: 0; color: Qt.rgba(AppTheme.interactive.r, AppTheme.interactive.g, AppTheme.interactive.b, 0.22) }
                GradientStop { position: 1; color: "transparent" }
            }
            PathPolyline { path: sparkline.fillPoints }
        }
    }
    // The line is drawn along its length from its start.
    Shape {
        id: line
        objectName: "sparklineLine"
        readonly property var drawnPoints: SparklineGeometry.lineUpTo(sparkline.values, sparkline.width,
                                                                      sparkline.height, sparkline.lineProgress)
        anchors.fill: parent
        visible: drawnPoints.length > 1
        ShapePath {
            strokeColor: AppTheme.interactive
            strokeWidth: 1.8
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            miterLimit: 10
            PathPolyline { path: line.drawnPoints }
        }
    }
    Rectangle {
        objectName: "sparklineDot"
        readonly property point last: sparkline.linePoints.length > 0
                                      ? sparkline.linePoints[sparkline.linePoints.length - 1] : Qt.point(0, 0)
        // Springs in once the line is nearly drawn.
        readonly property SpringProgress arrival: SpringProgress {
            target: sparkline.shown ? 1 : 0
            response: 0.45
            dampingFraction: 0.82
            delay: 1020
            immediate: VelmoMotion.reduceMotion
        }
        visible: sparkline.linePoints.length > 0
        x: last.x - 2.5
        y: last.y - 2.5
        width: 5
        height: 5
        radius: 2.5
        color: AppTheme.interactive
        opacity: arrival.value
        scale: 0.9 + 0.1 * arrival.value
    }
}
