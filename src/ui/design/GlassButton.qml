import QtQuick
import QtQuick.Templates as T
import Velmo

// The application's text button: a capsule, plain or `prominent` (light and
// raised), with red ink when `destructive` (plain only) and a smaller
// `compact` size. `symbol` puts a symbol before the title.
T.Button {
    id: control

    property bool prominent: false
    property bool destructive: false
    property bool compact: false
    property string symbol
    // The label's size in logical pixels, and its font; a label that brings
    // its own font keeps it.
    property real labelSize: compact ? 12 : 12.5
    property font labelFont: Qt.font({ pointSize: VelmoMetrics.points(labelSize), weight: Font.DemiBold })

    readonly property color ink: prominent ? AppTheme.buttonProminentInk
                                           : destructive ? SystemStyle.systemRed : AppTheme.primaryText

    // The label's own width, so a button laid out narrower elides its title
    // instead of feeding its width back into its size.
    readonly property real naturalLabelWidth: (symbol !== "" ? labelSize + 5 : 0) + title.implicitWidth

    implicitWidth: naturalLabelWidth + leftPadding + rightPadding
    implicitHeight: compact ? 27 : 30
    leftPadding: compact ? 12 : 14
    rightPadding: compact ? 12 : 14
    topPadding: 0
    bottomPadding: 0
    opacity: enabled ? 1 : 0.42
    scale: pressed ? 0.96 : 1
    Behavior on scale {
        enabled: !VelmoMotion.reduceMotion
        NumberAnimation { duration: 120; easing.type: Easing.Bezier; easing.bezierCurve: SystemStyle.easeOut }
    }
    Accessible.name: text

    contentItem: Row {
        spacing: 5
        SymbolIcon {
            visible: control.symbol !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: control.symbol
            size: control.labelSize
            color: control.ink
        }
        Text {
            id: title
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, control.availableWidth - (control.symbol !== "" ? control.labelSize + 5 : 0))
            text: control.text
            textFormat: Text.PlainText
            font: control.labelFont
            color: control.ink
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    background: Item {
        SoftShadow {
            visible: control.prominent && control.enabled
            blurRadius: 8
            offsetY: 2.5
            shapeRadius: height / 2
            color: AppTheme.buttonShadow
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: control.prominent ? AppTheme.buttonProminentFill : AppTheme.fillSubtle
            border.width: 1
            border.color: control.prominent ? Qt.rgba(0, 0, 0, 0.06) : AppTheme.border
        }
        ProminentSheen {
            visible: control.prominent
        }
        FocusRing {
            shown: control.visualFocus
            controlRadius: height / 2
        }
    }
}
