import QtQuick
import QtQuick.Templates as T
import Velmo

// A check box with its label beside it: `text` as one line, or, for a
// richer label (a name over its detail), the items given as its content.
// The accessible name is `title`, the text unless given.
T.CheckBox {
    id: control

    property string title: text
    property color checkedColor: AppTheme.interactive
    property color uncheckedFill: AppTheme.fillSubtle
    default property alias content: label.data

    padding: 0
    spacing: 8
    leftPadding: 16 + spacing
    implicitWidth: leftPadding + label.implicitWidth
    implicitHeight: Math.max(control.text !== "" ? 22 : 16, label.implicitHeight)
    Accessible.name: title

    indicator: Rectangle {
        objectName: "checkBoxIndicator"
        x: 0
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        radius: 4
        color: control.checked ? control.checkedColor : control.uncheckedFill
        border.width: 1
        border.color: control.checked ? control.checkedColor : AppTheme.border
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
        implicitWidth: textLabel.item ? textLabel.item.implicitWidth : childrenRect.width
        implicitHeight: textLabel.item ? textLabel.item.implicitHeight : childrenRect.height
        // Made only for a text label: given items size the label themselves.
        Loader {
            id: textLabel
            active: control.text !== ""
            width: active ? parent.width : 0
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Text {
                text: control.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 12
                color: AppTheme.primaryText
            }
        }
    }
}
