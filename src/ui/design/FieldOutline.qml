import QtQuick
import Velmo

// The recessed field look shared by the themed fields: an inset fill and an
// outline that turns into a 1.6-point accent ring while the field has focus,
// over 0.12 s (at once under reduced motion).
Rectangle {
    id: outline

    property bool focused: false
    readonly property motionPreset focusMotion: VelmoMotion.easeOut(120)

    radius: 9
    color: AppTheme.inset
    border.width: focused ? 1.6 : 1
    border.color: focused ? AppTheme.accent : AppTheme.border
    Behavior on border.width {
        enabled: !VelmoMotion.reduceMotion
        PresetAnimation { preset: outline.focusMotion }
    }
    Behavior on border.color {
        enabled: !VelmoMotion.reduceMotion
        PresetColorAnimation { preset: outline.focusMotion }
    }
}
