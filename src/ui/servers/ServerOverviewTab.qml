import QtQuick
import Velmo

// The inspector's overview: the running check's phase, the readiness, the
// clients that carry the server, when it was last checked and how it
// speaks.
InspectorGroup {
    id: tab

    required property ServerInspectorViewModel inspector

    objectName: "readinessGroup"
    title: qsTr("Readiness")
    symbol: "checkmark.circle.fill"

    // The phase row comes and goes with a fade, 4 points above its place
    // while unseen, on the standard preset.
    Item {
        id: phaseRow
        objectName: "phaseRow"
        property real shown: tab.inspector.phaseText !== "" ? 1 : 0
        Behavior on shown { enabled: !VelmoMotion.reduceMotion; StandardAnimation {} }
        visible: shown > 0
        opacity: shown
        transform: Translate { y: -4 * (1 - phaseRow.shown) }
        width: parent.width
        height: 38 * shown
        clip: shown < 1
        Row {
            x: 11
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            // Made only while a check runs.
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                active: tab.inspector.phaseText !== ""
                sourceComponent: ActivitySpinner {
                    tint: AppTheme.interactive
                }
            }
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: tab.inspector.phaseSymbol
                size: 11
                color: AppTheme.interactive
            }
            Text {
                objectName: "phaseText"
                anchors.verticalCenter: parent.verticalCenter
                text: tab.inspector.phaseText
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(11.5)
                font.weight: Font.Medium
                color: AppTheme.interactive
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: AppTheme.border
        }
    }
    // A new readiness fades in on the confirmation preset.
    InspectorStateRow {
        objectName: "statusRow"
        PresetAnimation on opacity {
            id: statusFade
            running: false
            preset: VelmoMotion.confirmation
            from: 0
            to: 1
        }
        onValueChanged: if (!VelmoMotion.reduceMotion) statusFade.restart()
        label: qsTr("Status")
        value: tab.inspector.statusValue
        detail: tab.inspector.readinessDetail
        color: tab.inspector.statusTone === "healthy" ? AppTheme.healthy
             : tab.inspector.statusTone === "error" ? AppTheme.error : AppTheme.tertiaryText
    }
    InspectorRow {
        objectName: "clientsRow"
        label: qsTr("MCP Clients")
        value: tab.inspector.clientsValue
    }
    InspectorRow {
        objectName: "lastCheckedRow"
        label: qsTr("Last checked")
        value: tab.inspector.lastCheckedValue
    }
    InspectorRow {
        objectName: "startupRow"
        visible: tab.inspector.startupValue !== ""
        height: visible ? implicitHeight : 0
        label: qsTr("Startup")
        value: tab.inspector.startupValue
    }
    InspectorRow {
        objectName: "transportRow"
        label: qsTr("Transport")
        value: tab.inspector.transport
    }
}
