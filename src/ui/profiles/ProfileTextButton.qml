import QtQuick
import QtQuick.Templates as T
import Velmo

// A borderless text button, optionally followed by a symbol.
T.Button {
    id: control

    property real labelSize: 12
    property color ink: AppTheme.primaryText
    property string trailingSymbol
    property int weight: Font.DemiBold

    padding: 2
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.name: text
    opacity: enabled ? (pressed ? 0.7 : 1) : 0.42

    contentItem: Row {
        spacing: 4
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(control.labelSize)
            font.weight: control.weight
            color: control.ink
        }
        SymbolIcon {
            visible: control.trailingSymbol !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: control.trailingSymbol
            size: control.labelSize
            color: control.ink
        }
    }
    background: Item {
        FocusRing {
            shown: control.visualFocus
            controlRadius: 4
        }
    }
}
