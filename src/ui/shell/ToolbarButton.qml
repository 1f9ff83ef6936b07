import QtQuick
import QtQuick.Templates as T
import Velmo

// The toolbar's round icon button: the symbol at 11.5 in the secondary ink,
// centred in 30 × 30 over a faint circle with a hairline. `help` is both
// its tooltip and its accessibility label. Keyboard focus shows the focus
// ring.
T.Button {
    id: control

    property string systemImage
    property string help

    implicitWidth: 30
    implicitHeight: 30
    padding: 0
    opacity: enabled ? 1 : 0.42
    Accessible.name: help
    ThemedToolTip {
        shown: control.hovered
        text: control.help
    }

    contentItem: SymbolIcon {
        name: control.systemImage
        size: 11.5
        color: AppTheme.secondaryText
    }
    background: Rectangle {
        radius: width / 2
        color: AppTheme.fillSubtle
        border.width: 1
        border.color: AppTheme.border
        FocusRing {
            shown: control.visualFocus
            controlRadius: height / 2
        }
    }
}
