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

    // The phase row opens while a check runs and closes after it, on the
    // standard preset. It stands for one phase: each new phase replaces it,
    // the old row fading out 4 points upward as the new one fades in from
    // 4 points above its place.
    Item {
        id: phaseRow
        objectName: "phaseRow"
        property real shown: tab.inspector.phaseText !== "" ? 1 : 0
        Behavior on shown { enabled: !VelmoMotion.reduceMotion; StandardAnimation {} }
        visible: shown > 0
        width: parent.width
        height: 38 * shown
        clip: shown < 1
        ContentSwap {
            objectName: "phaseSwap"
            width: parent.width
            height: 38
            fills: true
            restScale: 1
            shiftsVertically: true
            enterShift: -4
            leaveShift: -4
            motion: VelmoMotion.standard
            key: tab.inspector.phaseText
            sourceComponent: tab.inspector.phaseText !== "" ? phaseLine : null
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: AppTheme.border
        }
    }
    Component {
        id: phaseLine
        Item {
            id: line
            // The phase this row stands for, kept while it leaves.
            readonly property string phrase: parent.key
            property string symbolName: tab.inspector.phaseSymbol
            Component.onCompleted: symbolName = symbolName
            Row {
                x: 11
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                ActivitySpinner {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 12
                    height: 12
                    tint: AppTheme.interactive
                }
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: line.symbolName
                    size: 11
                    color: AppTheme.interactive
                }
                Text {
                    objectName: "phaseText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: line.phrase
                    textFormat: Text.PlainText
                    font.pointSize: VelmoMetrics.points(11.5)
                    font.weight: Font.Medium
                    color: AppTheme.interactive
                }
            }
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
