import QtQuick
import QtQuick.Templates as T
import Velmo

// One action of the client inspector's strip: a symbol above its title,
// each in its own tint.
T.Button {
    id: action

    property string symbol
    property color iconTint: AppTheme.secondaryText
    property color labelTint: AppTheme.primaryText

    implicitWidth: 64
    implicitHeight: 50
    opacity: enabled ? 1 : 0.42
    Accessible.name: text

    contentItem: Column {
        spacing: 4
        topPadding: 7
        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: action.symbol
            size: 15
            color: action.iconTint
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: action.text
            font.pointSize: VelmoMetrics.points(10.5)
            font.weight: Font.Medium
            color: action.labelTint
        }
    }
    background: Rectangle {
        color: action.hovered ? AppTheme.fillHover : "transparent"
        radius: 7
        FocusRing { shown: action.visualFocus; controlRadius: 7 }
    }
}
