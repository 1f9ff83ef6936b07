import QtQuick
import Velmo

// The 30-point mark of a row whose operation runs (a spinner) or has just
// succeeded (a check in the healthy colour).
Item {
    id: mark

    // "working" or "complete".
    property string phase: "working"
    property string accessibilityLabel

    readonly property bool complete: phase === "complete"

    implicitWidth: 30
    implicitHeight: 30
    Accessible.role: Accessible.Indicator
    Accessible.name: complete ? qsTr("Complete") : accessibilityLabel

    ActivitySpinner {
        anchors.centerIn: parent
        running: !mark.complete
        opacity: mark.complete ? 0 : 1
        scale: mark.complete ? 0.92 : 1
        Behavior on opacity { enabled: !VelmoMotion.reduceMotion; ConfirmationAnimation {} }
        Behavior on scale { enabled: !VelmoMotion.reduceMotion; ConfirmationAnimation {} }
        Accessible.ignored: true
    }
    Item {
        anchors.fill: parent
        opacity: mark.complete ? 1 : 0
        scale: mark.complete ? 1 : 0.9
        Behavior on opacity { enabled: !VelmoMotion.reduceMotion; ConfirmationAnimation {} }
        Behavior on scale { enabled: !VelmoMotion.reduceMotion; ConfirmationAnimation {} }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Qt.rgba(AppTheme.healthy.r, AppTheme.healthy.g, AppTheme.healthy.b, 0.12)
            border.width: 1
            border.color: Qt.rgba(AppTheme.healthy.r, AppTheme.healthy.g, AppTheme.healthy.b, 0.3)
        }
        SymbolIcon {
            anchors.centerIn: parent
            name: "checkmark"
            size: 10.5
            color: AppTheme.healthy
        }
    }
}
