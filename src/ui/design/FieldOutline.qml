import QtQuick
import Velmo

// The recessed field look shared by the themed fields: an inset fill and an
// outline that turns into a 1.6-point accent ring while the field has focus.
Rectangle {
    property bool focused: false

    radius: 9
    color: AppTheme.inset
    border.width: focused ? 1.6 : 1
    border.color: focused ? AppTheme.accent : AppTheme.border
    Behavior on border.width {
        NumberAnimation { duration: 120; easing.type: Easing.Bezier; easing.bezierCurve: SystemStyle.easeOut }
    }
    Behavior on border.color {
        ColorAnimation { duration: 120; easing.type: Easing.Bezier; easing.bezierCurve: SystemStyle.easeOut }
    }
}
