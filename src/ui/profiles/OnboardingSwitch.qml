import QtQuick
import QtQuick.Templates as T
import Velmo

// A small switch without a visible label; `title` names it for
// accessibility. The knob slides under normal motion.
T.Switch {
    id: control

    property string title

    implicitWidth: 32
    implicitHeight: 18
    padding: 0
    Accessible.name: title

    indicator: Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: control.checked ? AppTheme.interactive : AppTheme.fillStrong
        border.width: 1
        border.color: AppTheme.border
        Rectangle {
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: "white"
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
