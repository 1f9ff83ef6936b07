import QtQuick
import Velmo

// The import choice: one switch per detected client with a configuration
// file, the portable library's two switches, and what the import would
// take with the current choice.
OnboardingScrollArea {
    id: step

    required property OnboardingViewModel viewModel

    Column {
        width: parent.width
        spacing: 14

        OnboardingSelectionGroup {
            objectName: "clientGroup"
            width: parent.width
            title: qsTr("MCP Servers by Client")

            Repeater {
                id: clientToggles
                // A choice or a change of the store keeps the toggles.
                model: KeyedRowModel {
                    keyField: "name"
                    rows: step.viewModel.detectedClients
                }
                delegate: OnboardingSelectionToggle {
                    required property var row
                    objectName: "clientToggle-" + row.name
                    title: row.name
                    detail: row.detail
                    checked: row.selected
                    onToggled: on => step.viewModel.setClientSelected(row.name, on)
                }
            }
            Text {
                objectName: "noClientsText"
                visible: clientToggles.count === 0
                width: parent.width
                padding: 14
                text: qsTr("No supported client configuration is available yet. You can continue with an empty workspace.")
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(11.5)
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
            }
        }
        OnboardingSelectionGroup {
            width: parent.width
            title: qsTr("Portable library")

            OnboardingSelectionToggle {
                objectName: "skillsToggle"
                title: qsTr("Installed skills")
                detail: step.viewModel.skillFoldersDetail
                checked: step.viewModel.importSkills
                onToggled: on => step.viewModel.importSkills = on
            }
            OnboardingSelectionToggle {
                objectName: "secretsToggle"
                title: qsTr("Secrets into the system keyring")
                detail: step.viewModel.secretNamesDetail
                checked: step.viewModel.importSecrets
                onToggled: on => step.viewModel.importSecrets = on
            }
        }
        Rectangle {
            objectName: "importPreview"
            width: parent.width
            height: preview.implicitHeight + 24
            radius: 10
            color: AppTheme.fillSubtle

            Column {
                id: preview
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 7
                Row {
                    spacing: 5
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "eye.fill"
                        size: 11.5
                        color: AppTheme.primaryText
                    }
                    Text {
                        text: qsTr("Import preview")
                        textFormat: Text.PlainText
                        font.pointSize: VelmoMetrics.points(11.5)
                        font.weight: Font.DemiBold
                        color: AppTheme.primaryText
                    }
                }
                Text {
                    objectName: "importPreviewLine"
                    width: parent.width
                    text: step.viewModel.importPreviewLine
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: AppTheme.secondaryText
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "importPreviewSecretNames"
                    visible: text !== ""
                    width: parent.width
                    text: step.viewModel.importPreviewSecretNames
                    textFormat: Text.PlainText
                    font.family: SystemStyle.monospaceFamily
                    font.pixelSize: 10
                    color: AppTheme.tertiaryText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }
    }
}
