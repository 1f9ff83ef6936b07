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
            HoverToolTip { shown: lockHover.hovered; text: qsTr("Local config files only") }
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
        Behavior on opacity { enabled: !VelmoMotion.reduceMotion; InspectorAnimation {} }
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

    Item {
        id: content
        anchors.top: rule.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
    // Each client has content of its own; the content of the client left
    // behind goes on showing it while it leaves.
    InspectorSwap {
        objectName: "detailSwap"
        anchors.fill: content
        key: inspector.client.name ?? ""
        sourceComponent: inspector.hasClient ? clientDetail : null
    }

    Component {
        id: clientDetail
        Basic.ScrollView {
            id: view
            contentWidth: availableWidth

            // The client this content stands for, as it stood when another
            // took its place.
            property var client: inspector.client
            readonly property var latest: inspector.client
            onLatestChanged: if (latest.name === client.name) client = latest
            Component.onCompleted: client = latest

            ToneInk {
                id: ink
                tone: view.client.tone ?? "offline"
            }

            Column {
                id: sections
                objectName: "clientInspectorContent"
                x: 14
                width: view.availableWidth - 28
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
                                symbol: view.client.symbol ?? ""
                                active: view.client.installed ?? false
                            }
                            Column {
                                width: parent.width - 58
                                spacing: 4
                                Text {
                                    objectName: "inspectorClientName"
                                    width: parent.width
                                    text: view.client.name ?? ""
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
                                    width: parent.width
                                    text: view.client.label ?? ""
                                    color: ink.color
                                    emphasized: true
                                    size: 11
                                    weight: Font.DemiBold
                                }
                            }
                        }
                        ClientSummaryActions {
                            client: view.client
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
                        value: view.client.label ?? ""
                        detail: view.client.detail ?? ""
                        color: ink.color
                    }
                    InspectorRow {
                        objectName: "lastSyncRow"
                        width: parent.width
                        visible: (view.client.lastSync ?? "") !== ""
                        label: qsTr("Last sync")
                        value: view.client.lastSync ?? ""
                    }
                }

                InspectorGroup {
                    objectName: "configurationGroup"
                    width: parent.width
                    visible: view.client.showsConfiguration ?? false
                    title: qsTr("Configuration")
                    symbol: "doc.text.fill"
                    InspectorRow {
                        width: parent.width
                        label: qsTr("Config file")
                        value: view.client.configPath ?? ""
                        monospaced: true
                    }
                    InspectorRow {
                        objectName: "backupsRow"
                        width: parent.width
                        label: qsTr("Backups")
                        value: view.client.backupSummary ?? ""
                    }
                }

                InspectorGroup {
                    objectName: "routingGroup"
                    width: parent.width
                    visible: view.client.showsRouting ?? false
                    title: qsTr("Routing")
                    symbol: "point.3.connected.trianglepath.dotted"
                    InspectorStateRow {
                        width: parent.width
                        label: qsTr("Mode")
                        value: view.client.routingValue ?? ""
                        detail: view.client.routingDetail ?? ""
                        color: view.client.routed ? AppTheme.interactive : AppTheme.secondaryText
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
                            text: view.client.routingButton ?? ""
                            onClicked: Store.setClientRoutingMode(view.client.routingTarget, view.client.name)
                        }
                    }
                }
            }
        }
    }
}
