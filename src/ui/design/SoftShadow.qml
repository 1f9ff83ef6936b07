import QtQuick
import Qt5Compat.GraphicalEffects

// A soft drop shadow under a rounded rectangle of the parent's size. It is a
// shader effect: where the renderer draws none (the software renderer), the
// surface simply has no shadow.
RectangularGlow {
    property real blurRadius: 8
    property real offsetY: 0
    property real shapeRadius: 0

    x: 0
    y: offsetY
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    glowRadius: blurRadius / 2
    spread: 0
    cornerRadius: shapeRadius + glowRadius
}
