import QtQuick
import QtQuick.Templates as T
import Velmo

// One action row of the tray panel: a plain button over the whole row with
// its symbol, title and, at the trailing edge, the key hint (shown only;
// the panel handles no keys). The row lights up under the pointer. A
// `secondary` row has its title in the secondary ink; the symbol always is.
T.AbstractButton {
    id: row

    property string title
    property string symbol
    property string shortcut
    property bool secondary: false

    implicitHeight: 28
    hoverEnabled: true
    Accessible.name: title

    contentItem: Item {
        SymbolIcon {
            id: icon

            x: 8
            width: 18
            anchors.verticalCenter: parent.verticalCenter
            name: row.symbol
            size: 12
            color: AppTheme.secondaryText
        }
        ShellLabel {
            anchors.left: icon.right
            anchors.leftMargin: 10
            anchors.right: hint.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            size: 12.5
            font.weight: Font.Medium
            color: row.secondary ? AppTheme.secondaryText : AppTheme.primaryText
        }
        ShellLabel {
            id: hint

            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: row.shortcut !== ""
            width: visible ? implicitWidth : 0
            text: row.shortcut
            size: 11
            font.weight: Font.Medium
            color: AppTheme.tertiaryText
        }
    }
    background: Rectangle {
        radius: 6
        color: row.hovered ? AppTheme.fillHover : "transparent"
    }
}
