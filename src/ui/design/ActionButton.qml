import QtQuick
import QtQuick.Templates as T
import Velmo

// A symbol over a short title, the whole face clickable, without button
// chrome. While `working` a spinner in the icon's tint takes the symbol's
// place, the title turns secondary and presses do nothing. The title is
// also the accessible name and the tooltip, which shows on hover even
// while the button is disabled (a hover handler still sees the pointer
// then; the button's own `hovered` does not).
T.AbstractButton {
    id: control

    property string title
    property string symbol
    property color iconTint: AppTheme.secondaryText
    property color labelTint: AppTheme.primaryText
    property bool working: false

    // Metrics, from the Part that names the button.
    property real minimumWidth: 56
    property real minimumHeight: 44
    property real symbolSize: 12
    property real titleSize: 10
    property real cornerRadius: 8

    readonly property bool pointerOver: hover.hovered

    implicitWidth: Math.max(minimumWidth, face.implicitWidth + 12)
    implicitHeight: Math.max(minimumHeight, face.implicitHeight + 12)
    enabled: !working
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: title

    HoverHandler { id: hover }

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
                    visible: !control.working
                    name: control.symbol
                    size: control.symbolSize
                    color: control.iconTint
                }
                // Made only while it shows: most buttons never wait.
                Loader {
                    anchors.centerIn: parent
                    active: control.working
                    sourceComponent: ActivitySpinner {
                        objectName: "actionSpinner"
                        width: control.symbolSize
                        height: control.symbolSize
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
                font.pointSize: VelmoMetrics.points(control.titleSize)
                font.weight: Font.Medium
                color: control.enabled ? control.labelTint : AppTheme.secondaryText
            }
        }
    }
    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: control.cornerRadius
            color: control.pointerOver && control.enabled ? AppTheme.fillHover : "transparent"
        }
        FocusRing {
            shown: control.visualFocus
            controlRadius: control.cornerRadius
        }
    }
    HoverToolTip {
        objectName: "actionToolTip"
        shown: control.pointerOver
        text: control.title
    }
}
