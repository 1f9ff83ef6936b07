import QtQuick
import Velmo

// The keyboard focus ring: a 2-pixel line in the interactive blue, 2 pixels
// outside the control's edge, following its corner radius. Placed in a
// control and shown only while `shown` (keyboard focus, never a click).
Rectangle {
    property bool shown: false
    // The corner radius of the control it surrounds.
    property real controlRadius: 0

    objectName: "focusRing"
    visible: shown
    anchors.fill: parent
    anchors.margins: -2
    radius: controlRadius > 0 ? controlRadius + 2 : 0
    color: "transparent"
    border.width: 2
    border.color: AppTheme.interactive
}
