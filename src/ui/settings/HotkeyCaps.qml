import QtQuick
import Velmo

// The key caps of one shortcut, one cap per key: a single character gets a
// square-ish cap, a named key ("Ctrl", "Esc") a wider one with a little room
// on either side.
Row {
    id: capsRow

    property string keys

    spacing: 4

    Repeater {
        model: HotkeysViewModel.caps(capsRow.keys)
        Item {
            id: slot
            required property var modelData
            readonly property real sidePadding: modelData.single ? 0 : 2

            anchors.verticalCenter: parent.verticalCenter
            width: cap.width + 2 * sidePadding
            height: 24

            Item {
                id: cap
                x: slot.sidePadding
                width: Math.max(slot.modelData.single ? 22 : 30, label.implicitWidth + 8)
                height: 24
                SoftShadow {
                    blurRadius: 5
                    offsetY: 1.5
                    shapeRadius: 7
                    color: Qt.rgba(AppTheme.buttonShadow.r, AppTheme.buttonShadow.g, AppTheme.buttonShadow.b,
                                   AppTheme.buttonShadow.a * 0.55)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 7
                    color: AppTheme.buttonProminentFill
                    border.width: 0.75
                    border.color: Qt.rgba(AppTheme.buttonProminentInk.r, AppTheme.buttonProminentInk.g,
                                          AppTheme.buttonProminentInk.b, 0.14)
                }
                Text {
                    id: label
                    anchors.centerIn: parent
                    text: slot.modelData.text
                    textFormat: Text.PlainText
                    font.pointSize: VelmoMetrics.points(11.2)
                    font.weight: Font.Bold
                    color: AppTheme.buttonProminentInk
                }
            }
        }
    }
}
