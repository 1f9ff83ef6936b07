import QtQuick
import Velmo

// The keys of one of the bar's actions, as symbols on a key cap; `help`
// names the action, as tooltip and accessibility label.
Rectangle {
    id: hint

    property var symbols: []
    property string help

    implicitWidth: Math.max(30, keys.implicitWidth + 14)
    implicitHeight: 20
    radius: 6
    color: AppTheme.inset
    border.width: 1
    border.color: AppTheme.hairline
    Accessible.role: Accessible.StaticText
    Accessible.name: help

    Row {
        id: keys
        anchors.centerIn: parent
        spacing: 2
        Repeater {
            model: hint.symbols
            SymbolIcon {
                required property string modelData
                width: 9
                height: hint.height
                name: modelData
                size: 8.5
                color: AppTheme.secondaryText
            }
        }
    }
    HoverHandler {
        id: hover
    }
    ThemedToolTip {
        shown: hover.hovered
        text: hint.help
    }
}
