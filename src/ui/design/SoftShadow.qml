import QtQuick

// A soft drop shadow under a rounded rectangle of the parent's size, moved
// down by `offsetY`: one shader effect reaching past the rectangle by half
// the blur and the rounding, with nothing to load but its own shader.
// Where the renderer draws no shader effect (the software renderer), the
// surface simply has no shadow.
Item {
    id: shadow

    property real blurRadius: 8
    property real offsetY: 0
    property real shapeRadius: 0
    property color color: "black"

    x: 0
    y: offsetY
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    ShaderEffect {
        readonly property real glowRadius: shadow.blurRadius / 2
        // The rounding as drawn: the shape's, widened by the glow, never
        // more than half the shorter side.
        readonly property real cornerRadius: Math.max(0, Math.min(shadow.shapeRadius + glowRadius,
                                                                  Math.min(shadow.width, shadow.height) / 2 + glowRadius))
        readonly property real reach: glowRadius + cornerRadius
        readonly property color color: shadow.color
        readonly property real falloffX: width > 0 ? (glowRadius + 2 * cornerRadius) / width : 0
        readonly property real falloffY: height > 0 ? falloffX * width / height : 0

        x: -reach
        y: -reach
        width: shadow.width + 2 * reach
        height: shadow.height + 2 * reach
        fragmentShader: Qt.resolvedUrl("SoftShadow.frag.qsb")
    }
}
