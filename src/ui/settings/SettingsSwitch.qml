import QtQuick
import QtQuick.Templates as T
import Velmo

// An on/off switch: a track that fills when on and a knob that slides.
T.Switch {
    id: control

    implicitWidth: 38
    implicitHeight: 22
    padding: 0

    indicator: Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: control.checked ? AppTheme.healthy : AppTheme.fillStrong
        border.width: 1
        border.color: AppTheme.border
        Rectangle {
            x: control.checked ? parent.width - width - 2 : 2
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            radius: 9
            color: AppTheme.buttonProminentFill
            Behavior on x {
                enabled: !VelmoMotion.reduceMotion
                NumberAnimation { duration: VelmoMotion.quick.duration }
            }
        }
        FocusRing {
            shown: control.visualFocus
            controlRadius: height / 2
        }
    }
    contentItem: Item {}
}
