import QtQuick
import QtQuick.Templates as T
import Velmo

// A button of an inspector's action strip: its symbol over a short title.
// While `disabled` a spinner takes the symbol's place.
T.AbstractButton {
    id: control

    property string title
    property string symbol
    property color iconTint: AppTheme.secondaryText
    property color labelTint: AppTheme.primaryText
    property bool disabled: false

    enabled: !disabled
    implicitWidth: Math.max(56, face.implicitWidth + 12)
    implicitHeight: Math.max(44, face.implicitHeight + 12)
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: title

    contentItem: Item {
        Column {
            id: face
            anchors.centerIn: parent
            width: parent.width - 8
            spacing: 4
            Item {
                width: parent.width
                height: 13
                SymbolIcon {
                    objectName: "actionSymbol"
                    anchors.centerIn: parent
                    visible: !control.disabled
                    name: control.symbol
                    size: 12
                    color: control.iconTint
                }
                // Made only while it shows: most buttons never wait.
                Loader {
                    anchors.centerIn: parent
                    active: control.disabled
                    sourceComponent: ActivitySpinner {
                        objectName: "actionSpinner"
                        width: 12
                        height: 12
                        tint: control.iconTint
                    }
                }
            }
            // A long title shrinks to 80 % of its size before it is cut.
            TextMetrics {
                id: titleMetrics
                font: titleText.font
                text: control.title
            }
            Text {
                id: titleText
                objectName: "actionTitle"
                readonly property real fit: Math.max(0.8, Math.min(1, face.width / Math.max(1, titleMetrics.advanceWidth)))
                x: (face.width - width) / 2
                width: face.width / fit
                scale: fit
                horizontalAlignment: Text.AlignHCenter
                text: control.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pointSize: VelmoMetrics.points(10)
                font.weight: Font.Medium
                color: control.disabled ? AppTheme.secondaryText : control.labelTint
            }
        }
    }
    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: control.hovered && control.enabled ? AppTheme.fillHover : "transparent"
        }
        FocusRing {
            shown: control.visualFocus
            controlRadius: 8
        }
    }
    HoverToolTip {
        shown: control.hovered
        text: control.title
    }
}
