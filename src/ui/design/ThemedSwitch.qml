import QtQuick
import QtQuick.Templates as T
import Velmo

// An on/off switch without a visible label: a track that fills when on and
// a knob that slides (under normal motion). `title` names it for
// accessibility; the caller gives its size and colours.
T.Switch {
    id: control

    property string title
    property real trackWidth: 34
    property real trackHeight: 20
    property color onColor: AppTheme.accent
    property color knobColor: "white"

    implicitWidth: trackWidth
    implicitHeight: trackHeight
    padding: 0
    Accessible.name: title

    indicator: Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: control.checked ? control.onColor : AppTheme.fillStrong
        border.width: 1
        border.color: AppTheme.border
        Rectangle {
            objectName: "switchKnob"
            x: control.checked ? parent.width - width - 2 : 2
            anchors.verticalCenter: parent.verticalCenter
            width: parent.height - 4
            height: width
            radius: width / 2
            color: control.knobColor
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
    contentItem: Item {}
}
