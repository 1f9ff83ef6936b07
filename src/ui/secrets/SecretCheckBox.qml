import QtQuick
import QtQuick.Templates as T
import Velmo

// A checkbox with its title beside it.
T.CheckBox {
    id: control

    implicitWidth: box.width + 8 + label.implicitWidth
    implicitHeight: 22
    Accessible.name: text

    indicator: Rectangle {
        id: box
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        radius: 4
        color: control.checked ? AppTheme.accent : AppTheme.inset
        border.width: 1
        border.color: control.checked ? AppTheme.accent : AppTheme.border
        SymbolIcon {
            anchors.centerIn: parent
            visible: control.checked
            name: "checkmark"
            size: 10
            color: "white"
        }
        FocusRing {
            shown: control.visualFocus
            controlRadius: 4
        }
    }
    contentItem: Text {
        id: label
        leftPadding: box.width + 8
        verticalAlignment: Text.AlignVCenter
        text: control.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 12
        color: AppTheme.primaryText
    }
}
