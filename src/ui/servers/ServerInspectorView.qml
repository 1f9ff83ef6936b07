import QtQuick
import QtQuick.Controls.Basic as Basic
import Velmo

// The servers page's inspector: its bar with the hide button, then the
// selected server's summary card, the tab control and the chosen tab, or
// the empty state while no server is visible. The chosen tab is the pane's
// own and outlives a change of server.
Rectangle {
    id: pane
    objectName: "serverInspector"

    property string tab: "Overview"

    color: AppTheme.panel

    ServerInspectorViewModel {
        id: serverModel
        store: Store
    }

    Item {
        id: bar
        width: parent.width
        height: 44
        Text {
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Inspector")
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(13)
            font.weight: Font.DemiBold
            color: AppTheme.primaryText
        }
        GlassIconButton {
            objectName: "hideInspector"
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            systemImage: "sidebar.trailing"
            help: qsTr("Hide Inspector")
            Accessible.name: qsTr("Hide Inspector")
            onClicked: serverModel.hide()
        }
    }
    Rectangle {
        id: rule
        anchors.top: bar.bottom
        width: parent.width
        height: 1
        color: AppTheme.border
    }

    Column {
        objectName: "emptyInspector"
        anchors.centerIn: details
        width: Math.min(parent.width - 28, 220)
        spacing: 8
        opacity: serverModel.hasServer ? 0 : 1
        visible: opacity > 0
        Behavior on opacity {
            enabled: !VelmoMotion.reduceMotion
            InspectorAnimation {}
        }
        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "server.rack"
            size: 26
            color: AppTheme.secondaryText
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Select a server")
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(13)
            font.weight: Font.DemiBold
            color: AppTheme.primaryText
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Configuration and connection details appear here.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pointSize: VelmoMetrics.points(11.5)
            color: AppTheme.secondaryText
        }
    }

    Item {
        id: details
        anchors.top: rule.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
    // Each server has a detail of its own, made from its top with its
    // groups expanded; the one of the server left behind goes on showing it
    // while it leaves.
    InspectorSwap {
        objectName: "detailSwap"
        y: details.y
        width: details.width
        height: details.height
        key: serverModel.serverID
        sourceComponent: serverModel.hasServer ? serverDetail : null
    }

    Component {
        id: serverDetail
        Basic.ScrollView {
            id: scroller
            objectName: "inspectorScroller"

            contentWidth: availableWidth
            Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AsNeeded

            ServerInspectorViewModel {
                id: shownServer
                store: Store
                subjectID: scroller.parent.key
            }

            Column {
                x: 14
                y: 14
                width: scroller.availableWidth - 28
                bottomPadding: 38
                spacing: 14

                ServerSummaryCard {
                    inspector: shownServer
                }
                GlassSegmented {
                    objectName: "inspectorTabs"
                    width: parent.width
                    options: shownServer.tabs
                    selection: pane.tab
                    onActivated: option => pane.tab = option
                    Accessible.name: qsTr("Inspector tab")
                }
                Loader {
                    objectName: "tabContent"
                    width: parent.width
                    readonly property string shown: shownServer.shownTab(pane.tab, shownServer.isDiscovered)
                    sourceComponent: shown === "Config" ? configTab : shown === "Tools" ? toolsTab : overviewTab
                }
            }

            Component {
                id: overviewTab
                ServerOverviewTab { inspector: shownServer }
            }
            Component {
                id: configTab
                ServerConfigTab { inspector: shownServer }
            }
            Component {
                id: toolsTab
                ServerToolsTab { inspector: shownServer }
            }
        }
    }
}
