import QtQuick
import QtQuick.Templates as T
import Velmo

// A checkbox whose label is its `content` (the server's name, or its name
// over its detail); `title` names it for accessibility.
T.CheckBox {
    id: control

    property string title
    default property alias content: label.data

    padding: 0
    spacing: 8
    leftPadding: 16 + spacing
    implicitWidth: leftPadding + label.implicitWidth
    implicitHeight: Math.max(16, label.implicitHeight)
    Accessible.name: title

    indicator: Rectangle {
        x: 0
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        radius: 4
        color: control.checked ? AppTheme.interactive : AppTheme.fillSubtle
        border.width: 1
        border.color: control.checked ? AppTheme.interactive : AppTheme.border
        SymbolIcon {
            visible: control.checked
            anchors.centerIn: parent
            name: "checkmark"
            size: 10
            color: "white"
        }
        FocusRing {
            shown: control.visualFocus
            controlRadius: 4
        }
    }
    contentItem: Item {
        id: label
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }
}
