import QtQuick
import QtQuick.Templates as T
import Velmo

// A small on/off switch.
T.Switch {
    id: control

    implicitWidth: 34
    implicitHeight: 20
    indicator: Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: control.checked ? AppTheme.accent : AppTheme.fillStrong
        border.width: 1
        border.color: AppTheme.border
        Rectangle {
            x: control.checked ? parent.width - width - 2 : 2
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            radius: 8
            color: "white"
            Behavior on x {
                enabled: !VelmoMotion.reduceMotion
                QuickAnimation {}
            }
        }
        FocusRing {
            shown: control.visualFocus
            controlRadius: height / 2
        }
    }
}
