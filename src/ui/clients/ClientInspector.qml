import QtQuick
import QtQuick.Controls.Basic as Basic
import Velmo

// The selected client in detail: its summary and actions, its status and
// last sync, its file and backups, and its routing mode. `client` is
// ClientsViewModel.inspector (empty without a client).
Rectangle {
    id: inspector

    property var client: ({})
    readonly property bool hasClient: client.name !== undefined

    objectName: "clientInspector"
    color: SystemStyle.regularMaterial

    ToneInk {
        id: ink
        tone: inspector.hasClient ? inspector.client.tone : "offline"
    }

    Item {
        id: header
        width: parent.width
        height: 44
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Client details")
            font.pointSize: VelmoMetrics.points(13)
            font.weight: Font.DemiBold
            color: AppTheme.primaryText
        }
        SymbolIcon {
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            name: "lock.fill"
            size: 12
            color: AppTheme.secondaryText
            HoverHandler { id: lockHover }
            ThemedToolTip { shown: lockHover.hovered; text: qsTr("Local config files only") }
        }
    }
    Rectangle {
        id: rule
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: AppTheme.border
    }

    Column {
        objectName: "clientInspectorEmpty"
        anchors.centerIn: content
        spacing: 8
        visible: opacity > 0
        opacity: inspector.hasClient ? 0 : 1
        Behavior on opacity { enabled: !VelmoMotion.reduceMotion; StandardAnimation {} }
        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "laptopcomputer"
            size: 28
            color: AppTheme.tertiaryText
        }
        Text {
            text: qsTr("Select an MCP client")
            font.pointSize: VelmoMetrics.points(13)
            font.weight: Font.DemiBold
            color: AppTheme.secondaryText
        }
    }

    Basic.ScrollView {
        id: content
        anchors.top: rule.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: availableWidth
        visible: inspector.hasClient

        Column {
            id: sections
            objectName: "clientInspectorContent"
            // Another client's content comes in from the trailing side.
            readonly property string shownName: inspector.client.name ?? ""
            onShownNameChanged: if (!VelmoMotion.reduceMotion && shownName !== "") entering.restart()
            ParallelAnimation {
                id: entering
                InspectorAnimation { target: sections; property: "x"; from: 26; to: 14 }
                InspectorAnimation { target: sections; property: "opacity"; from: 0; to: 1 }
            }
            x: 14
            width: content.availableWidth - 28
            topPadding: 14
            bottomPadding: 38
            spacing: 14

            // Summary card.
            InsetPanel {
                width: parent.width
                height: summary.implicitHeight + 28
                cornerRadius: 12
                Column {
                    id: summary
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 12
                    Row {
                        width: parent.width
                        spacing: 12
                        RowIcon {
                            size: 46
                            symbol: inspector.client.symbol ?? ""
                            active: inspector.client.installed ?? false
                        }
                        Column {
                            width: parent.width - 58
                            spacing: 4
                            Text {
                                objectName: "inspectorClientName"
                                width: parent.width
                                text: inspector.client.name ?? ""
                                textFormat: Text.PlainText
                                font.pointSize: VelmoMetrics.points(17)
                                font.weight: Font.DemiBold
                                color: AppTheme.primaryText
                                // A name breaks between words, or is cut at its end.
                                wrapMode: Text.WordWrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                            StatusText {
                                textObjectName: "inspectorLabel"
                                text: inspector.client.label ?? ""
                                color: ink.color
                                emphasized: true
                                size: 11
                                weight: Font.DemiBold
                            }
                        }
                    }
                    ClientSummaryActions {
                        client: inspector.client
                    }
                }
            }

            InspectorGroup {
                objectName: "statusGroup"
                width: parent.width
                title: qsTr("Status")
                symbol: "waveform.path.ecg"
                InspectorStateRow {
                    width: parent.width
                    label: qsTr("Status")
                    value: inspector.client.label ?? ""
                    detail: inspector.client.detail ?? ""
                    color: ink.color
                }
                InspectorRow {
                    objectName: "lastSyncRow"
                    width: parent.width
                    visible: (inspector.client.lastSync ?? "") !== ""
                    label: qsTr("Last sync")
                    value: inspector.client.lastSync ?? ""
                }
            }

            InspectorGroup {
                objectName: "configurationGroup"
                width: parent.width
                visible: inspector.client.showsConfiguration ?? false
                title: qsTr("Configuration")
                symbol: "doc.text.fill"
                InspectorRow {
                    width: parent.width
                    label: qsTr("Config file")
                    value: inspector.client.configPath ?? ""
                    monospaced: true
                }
                InspectorRow {
                    objectName: "backupsRow"
                    width: parent.width
                    label: qsTr("Backups")
                    value: inspector.client.backupSummary ?? ""
                }
            }

            InspectorGroup {
                objectName: "routingGroup"
                width: parent.width
                visible: inspector.client.showsRouting ?? false
                title: qsTr("Routing")
                symbol: "point.3.connected.trianglepath.dotted"
                InspectorStateRow {
                    width: parent.width
                    label: qsTr("Mode")
                    value: inspector.client.routingValue ?? ""
                    detail: inspector.client.routingDetail ?? ""
                    color: inspector.client.routed ? AppTheme.interactive : AppTheme.secondaryText
                }
                Item {
                    width: parent.width
                    height: routingButton.height + 20
                    GlassButton {
                        id: routingButton
                        objectName: "routingButton"
                        x: 11
                        y: 10
                        compact: true
                        text: inspector.client.routingButton ?? ""
                        onClicked: Store.setClientRoutingMode(inspector.client.routingTarget, inspector.client.name)
                    }
                }
            }
        }
    }
}
