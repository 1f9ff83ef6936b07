import QtQuick
import QtQuick.Layouts
import Velmo

// The router's redacted diagnostics log, on or off. The switch shows the
// marker file's state: a change that could not be made springs back.
Item {
    id: row

    objectName: "routerDiagnosticsRow"
    required property SettingsViewModel settings

    width: parent ? parent.width : 0
    implicitHeight: Math.max(58, layout.implicitHeight + 24)

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 12

        Column {
            Layout.fillWidth: true
            spacing: 3
            Text {
                text: qsTr("Redacted router diagnostics")
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(12.5)
                font.weight: Font.Medium
                color: AppTheme.primaryText
            }
            Text {
                width: parent.width
                text: qsTr("Records bounded operational events only, never arguments, results, configuration, environment, or secret values.")
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(11.5)
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
            }
        }
        SettingsSwitch {
            objectName: "routerDiagnosticsSwitch"
            checked: row.settings.routerDiagnosticsEnabled
            Accessible.name: qsTr("Redacted router diagnostics")
            onToggled: {
                row.settings.setRouterDiagnosticsEnabled(checked)
                // The marker decides, whatever the press did to the switch.
                checked = Qt.binding(() => row.settings.routerDiagnosticsEnabled)
            }
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppTheme.border
    }
}
