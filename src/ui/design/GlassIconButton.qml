import QtQuick
import QtQuick.Templates as T
import Velmo

// The round button that shows only a symbol; `help` is its tooltip and its
// accessibility label. A destructive symbol is red even on the prominent
// fill. Given a `symbolMotion`, a new symbol fades in on it (a copy
// button's check mark).
T.Button {
    id: control

    property string systemImage
    property string help
    property bool prominent: false
    property bool destructive: false
    property bool compact: false
    property motionPreset symbolMotion

    readonly property real side: compact ? 27 : 30

    implicitWidth: side
    implicitHeight: side
    padding: 0
    Accessible.name: help
    ThemedToolTip {
        shown: control.hovered
        text: control.help
    }

    contentItem: SymbolIcon {
        objectName: "buttonSymbol"
        name: control.systemImage
        onNameChanged: if (control.symbolMotion.duration > 0 && !VelmoMotion.reduceMotion) symbolFade.restart()
        PresetAnimation on opacity {
            id: symbolFade
            running: false
            preset: control.symbolMotion
            from: 0
            to: 1
        }
        size: control.compact ? 12 : 13
        color: control.destructive ? SystemStyle.systemRed
                                   : control.prominent ? AppTheme.buttonProminentInk : AppTheme.primaryText
    }

    background: Item {
        SoftShadow {
            visible: control.prominent
            blurRadius: 7
            offsetY: 2.5
            shapeRadius: height / 2
            color: AppTheme.buttonShadow
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: control.prominent ? AppTheme.buttonProminentFill : AppTheme.fillSubtle
            border.width: 1
            border.color: control.prominent ? Qt.rgba(0, 0, 0, 0.06) : AppTheme.border
        }
        ProminentSheen {
            visible: control.prominent
        }
        FocusRing {
            shown: control.visualFocus
            controlRadius: width / 2
        }
    }
}
