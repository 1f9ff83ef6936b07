import QtQuick
import QtQuick.Layouts
import Velmo

// The folded advanced and troubleshooting tools: the clients' routing,
// the router diagnostics switch (when the workspace has the router's
// entry), the first-run setup again and the dismissed hints back, on the
// classic panel as the settings groups are. The page keeps whether it is
// open; it opens and closes on the standard preset.
FoldableGroup {
    id: group

    objectName: "advancedGroup"
    required property SettingsViewModel settings
    readonly property bool hasRouter: Store.routerServer !== null && Store.routerServer !== undefined

    title: qsTr("Advanced and Troubleshooting")
    expanded: false
    foldsItself: false
    headerInPanel: true
    foldMotion: VelmoMotion.standard
    headerInset: 0
    focusRadius: 12
    contentSpacing: 8
    contentTopPadding: 8
    headerObjectName: "advancedHeader"
    surface: Component { ClassicPanel { cornerRadius: 12 } }
    headerContent: Component {
        Item {
            implicitHeight: headerRow.implicitHeight + 28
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
                    rotation: 90 * group.progress
                }
            }
        }
    }

    SettingActionRow {
        objectName: "clientRoutingRow"
        title: qsTr("Client routing")
        detail: qsTr("Choose Direct or Routed mode for each connected client.")
        primaryAction: qsTr("Open Clients")
        showsDivider: true
        onPrimaryTriggered: Store.selection = Section.Clients
    }
    RouterDiagnosticsRow {
        visible: group.hasRouter
        settings: group.settings
    }
    SettingActionRow {
        objectName: "setupRow"
        title: qsTr("Run setup again")
        detail: qsTr("Review workspace access and client discovery without removing your data.")
        primaryAction: qsTr("Open Setup")
        showsDivider: true
        onPrimaryTriggered: Store.reopenOnboarding()
    }
    SettingActionRow {
        objectName: "hintsRow"
        title: qsTr("Feature hints")
        detail: qsTr("Show dismissed guidance throughout Velmo again.")
        primaryAction: qsTr("Reset Hints")
        onPrimaryTriggered: HintStore.reset()
    }
}
