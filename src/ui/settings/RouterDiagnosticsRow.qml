import QtQuick
import Velmo

// The router's redacted diagnostics log, on or off. The switch shows the
// marker file's state: a change that could not be made springs back.
ToggleRow {
    id: row

    objectName: "routerDiagnosticsRow"
    required property SettingsViewModel settings

    title: qsTr("Redacted router diagnostics")
    detail: qsTr("Records bounded operational events only, never arguments, results, configuration, environment, or secret values.")
    isOn: settings.routerDiagnosticsEnabled
    showsDivider: true
    inset: 14
    spacing: 12
    minimumHeight: 58
    verticalPadding: 12
    titleSize: 12.5
    titleWeight: Font.Medium
    detailSize: 11.5
    lineGap: 3
    maximumDetailLines: 8
    switchWidth: 38
    switchHeight: 22
    switchOnColor: AppTheme.healthy
    switchKnobColor: AppTheme.buttonProminentFill
    switchGap: 0
    switchObjectName: "routerDiagnosticsSwitch"
    onToggled: on => settings.setRouterDiagnosticsEnabled(on)
}
