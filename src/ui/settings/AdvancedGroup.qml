import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmo

// The folded advanced and troubleshooting tools: the clients' routing,
// the router diagnostics switch (when the workspace has the router's
// entry), the first-run setup again and the dismissed hints back.
SoftPanel {
    id: group

    objectName: "advancedGroup"
    required property SettingsViewModel settings
    property bool expanded: false
    readonly property bool hasRouter: Store.routerServer !== null && Store.routerServer !== undefined

    signal toggled()

    cornerRadius: 12
    height: column.implicitHeight

    Column {
        id: column
        width: group.width
        spacing: 8

        T.Button {
            id: header
            objectName: "advancedHeader"
            width: parent.width
            implicitHeight: headerRow.implicitHeight + 28
            Accessible.name: qsTr("Advanced and Troubleshooting")
            Accessible.description: group.expanded ? qsTr("Expanded") : qsTr("Collapsed")
            onClicked: group.toggled()
            background: FocusRing {
                shown: header.visualFocus
                controlRadius: 12
            }
            contentItem: Item {}

            RowLayout {
                id: headerRow
                x: 14
                y: 14
                width: parent.width - 28
                spacing: 11
                SymbolIcon {
                    Layout.preferredWidth: 22
                    name: "wrench.and.screwdriver"
                    size: 13
                    color: AppTheme.secondaryText
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 3
                    Text {
                        text: qsTr("Advanced & Troubleshooting")
                        textFormat: Text.PlainText
                        font.pointSize: VelmoMetrics.points(12.5)
                        font.weight: Font.DemiBold
                        color: AppTheme.primaryText
                    }
                    Text {
                        width: parent.width
                        text: qsTr("Client routing, setup, diagnostics, and developer controls.")
                        textFormat: Text.PlainText
                        font.pointSize: VelmoMetrics.points(11.5)
                        color: AppTheme.secondaryText
                        wrapMode: Text.Wrap
                    }
                }
                SymbolIcon {
                    name: "chevron.right"
                    size: 10
                    color: AppTheme.tertiaryText
                    rotation: group.expanded ? 90 : 0
                    Behavior on rotation {
                        enabled: !VelmoMotion.reduceMotion
                        NumberAnimation {
                            duration: VelmoMotion.standard.duration
                            easing.type: Easing.Bezier
                            easing.bezierCurve: VelmoMotion.standard.bezierCurve
                        }
                    }
                }
            }
        }

        Rectangle {
            visible: group.expanded
            width: parent.width
            height: 1
            color: AppTheme.border
        }
        SettingActionRow {
            objectName: "clientRoutingRow"
            visible: group.expanded
            title: qsTr("Client routing")
            detail: qsTr("Choose Direct or Routed mode for each connected client.")
            primaryAction: qsTr("Open Clients")
            showsDivider: true
            onPrimaryTriggered: Store.selection = Section.Clients
        }
        RouterDiagnosticsRow {
            visible: group.expanded && group.hasRouter
            settings: group.settings
        }
        SettingActionRow {
            objectName: "setupRow"
            visible: group.expanded
            title: qsTr("Run setup again")
            detail: qsTr("Review workspace access and client discovery without removing your data.")
            primaryAction: qsTr("Open Setup")
            showsDivider: true
            onPrimaryTriggered: Store.reopenOnboarding()
        }
        SettingActionRow {
            objectName: "hintsRow"
            visible: group.expanded
            title: qsTr("Feature hints")
            detail: qsTr("Show dismissed guidance throughout Velmo again.")
            primaryAction: qsTr("Reset Hints")
            onPrimaryTriggered: HintStore.reset()
        }
    }
}
