import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Velmo

// The settings page: appearance and updates, the workspace and its restore
// points, the help documents and support, the advanced tools, and the way
// out (restoring every client's own configuration). The restore points and
// the diagnostics switch are read again each time the page is shown.
Item {
    id: page

    objectName: "page-Settings"

    readonly property bool hasNotice: Store.workspaceNotice !== null && Store.workspaceNotice !== undefined
    readonly property bool hasError: Store.workspaceError !== null && Store.workspaceError !== undefined
    property bool advancedExpanded: false

    SettingsViewModel {
        id: settingsModel
        store: Store
    }

    Component.onCompleted: settingsModel.refresh()
    onVisibleChanged: if (visible) settingsModel.refresh()

    Basic.ScrollView {
        id: scroller
        objectName: "settingsScroller"
        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: column.implicitHeight + 40
        Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AsNeeded

        Column {
            id: column
            x: Math.max(20, (scroller.availableWidth - width) / 2)
            y: 20
            width: Math.min(760, scroller.availableWidth - 40)
            spacing: 18

            Column {
                spacing: 4
                Text {
                    text: qsTr("Settings")
                    textFormat: Text.PlainText
                    font.pixelSize: 19
                    font.weight: Font.DemiBold
                    color: AppTheme.primaryText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    text: qsTr("Preferences, security, and recovery.")
                    textFormat: Text.PlainText
                    font.pointSize: VelmoMetrics.points(11.5)
                    color: AppTheme.secondaryText
                }
            }

            SettingsStatusBanner {
                objectName: "noticeBanner"
                visible: page.hasNotice
                width: column.width
                text: page.hasNotice ? Store.workspaceNotice : ""
                symbol: "checkmark.circle.fill"
                tint: AppTheme.healthy
            }
            SettingsStatusBanner {
                objectName: "errorBanner"
                visible: page.hasError
                width: column.width
                text: page.hasError ? Store.workspaceError : ""
                symbol: "exclamationmark.triangle.fill"
                tint: SystemStyle.systemRed
            }
            KeychainAccessNotice {
                visible: settingsModel.needsKeychainRepair
                width: column.width
            }

            SettingsGroup {
                width: column.width
                title: qsTr("Preferences")
                AppearanceRow {
                    settings: settingsModel
                }
                SettingActionRow {
                    objectName: "updatesRow"
                    title: qsTr("Updates")
                    detail: settingsModel.updatesDetail
                    primaryAction: settingsModel.updatesAction
                    onPrimaryTriggered: settingsModel.runUpdatesAction()
                }
            }

            SettingsGroup {
                width: column.width
                title: qsTr("Data & Recovery")
                SettingActionRow {
                    objectName: "workspaceRow"
                    title: qsTr("Velmo workspace")
                    detail: Store.workspaceSummary ? Store.workspaceSummary.rootPath : ""
                    primaryAction: qsTr("Reveal Workspace")
                    showsDivider: true
                    onPrimaryTriggered: settingsModel.revealWorkspace()
                }
                SettingActionRow {
                    objectName: "restorePointsRow"
                    title: qsTr("Restore points")
                    detail: settingsModel.restorePointsDetail
                    primaryAction: qsTr("Open Backups")
                    onPrimaryTriggered: settingsModel.revealRestorePoints()
                }
            }

            SettingsGroup {
                width: column.width
                title: qsTr("Help & Support")
                SettingActionRow {
                    objectName: "securityPrivacyRow"
                    title: qsTr("Security & Privacy")
                    detail: qsTr("Review signing, keyring storage, network access, and data handling.")
                    primaryAction: qsTr("Security")
                    secondaryAction: qsTr("Privacy")
                    showsDivider: true
                    onPrimaryTriggered: Store.presentedLegalDocument = LegalDocument.Security
                    onSecondaryTriggered: Store.presentedLegalDocument = LegalDocument.Privacy
                }
                SettingActionRow {
                    objectName: "supportRow"
                    title: qsTr("Support")
                    detail: qsTr("Read the support guide or prepare an email in your default mail app.")
                    primaryAction: qsTr("Guide")
                    secondaryAction: qsTr("Contact")
                    showsDivider: true
                    onPrimaryTriggered: Store.presentedLegalDocument = LegalDocument.Support
                    onSecondaryTriggered: Store.pendingSupportRequest = SupportRequest.Problem
                }
                SettingActionRow {
                    objectName: "diagnosticsRow"
                    title: qsTr("Diagnostics")
                    detail: qsTr("Export a redacted workspace snapshot for a support request. Secret values are excluded.")
                    primaryAction: qsTr("Export Diagnostics")
                    onPrimaryTriggered: Store.exportDiagnostics()
                }
            }

            AdvancedGroup {
                width: column.width
                settings: settingsModel
                expanded: page.advancedExpanded
                onToggled: page.advancedExpanded = !page.advancedExpanded
            }

            SettingsGroup {
                width: column.width
                title: qsTr("Leave Velmo")
                SettingActionRow {
                    objectName: "ejectRow"
                    title: settingsModel.ejectTitle(Store.isEjecting)
                    detail: qsTr("Restores every connected client to its pre-Velmo config, then it is safe to delete the app. Reversible: reconnect any client later.")
                    primaryAction: settingsModel.ejectAction(Store.isEjecting)
                    onPrimaryTriggered: ejectConfirmation.open()
                }
            }
        }
    }

    ModalAlert {
        id: ejectConfirmation
        objectName: "ejectConfirmation"
        title: qsTr("Restore every connected client to its original config?")
        message: qsTr("Each connected client gets its pre-Velmo config back from its backup. Nothing is deleted from Velmo; you can reconnect any client afterwards.")
        buttons: Row {
            spacing: 8
            GlassButton {
                objectName: "cancelEject"
                text: qsTr("Cancel")
                onClicked: ejectConfirmation.close()
            }
            GlassButton {
                objectName: "confirmEject"
                destructive: true
                text: qsTr("Eject and Restore Originals")
                onClicked: {
                    ejectConfirmation.close()
                    Store.ejectFromAllClients()
                }
            }
        }
    }
}
