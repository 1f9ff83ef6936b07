import QtQuick
import QtQuick.Layouts
import Velmo

// The API Keys page: the keys under the search text and the page's filter
// beside the inspector of the selected key, which always shows here.
InspectorSplitView {
    id: secretsPage

    objectName: "page-API Keys"
    inspectorShown: true
    listMinimumWidth: PageLayoutViewModel.listMinimumWidth
    inspectorMinimumWidth: PageLayoutViewModel.inspectorMinimumWidth
    inspectorIdealWidth: PageLayoutViewModel.inspectorIdealWidth
    inspectorMaximumWidth: PageLayoutViewModel.inspectorMaximumWidth

    SecretsPageViewModel {
        id: logic
        store: Store
    }

    readonly property string selectedID: Store.selectedSecret ? Store.selectedSecret.id : ""

    list: ListScaffold {
        controls: [
            GlassSegmented {
                objectName: "keyFilter"
                Layout.preferredWidth: 240
                options: logic.filterOptions
                selection: logic.keyFilter
                Accessible.name: qsTr("Key filter")
                onActivated: option => logic.keyFilter = option
            },
            Item { Layout.fillWidth: true },
            Row {
                spacing: 5
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "lock.fill"
                    size: 10
                    color: AppTheme.tertiaryText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Stored in the system keyring")
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: AppTheme.tertiaryText
                }
            }
        ]

        HintBanner {
            width: parent.width
            hintID: "secrets"
            symbol: "key.fill"
            text: qsTr("Key values live only in the system keyring. Config files get references. Attach a key to servers or project .env files, and rotation syncs everywhere.")
        }
        Item {
            width: 1
            height: 10
        }

        GlassList {
            id: keyList
            objectName: "secretList"
            width: parent.width
            visible: logic.displayedIDs.length > 0
            opacity: visible ? 1 : 0
            Behavior on opacity {
                enabled: !VelmoMotion.reduceMotion
                StandardAnimation {}
            }

            Repeater {
                model: Store.filteredSecrets
                delegate: Column {
                    id: entry
                    required property var model
                    readonly property string secretID: model.id
                    readonly property int position: logic.displayedIDs.indexOf(secretID)

                    width: keyList.width
                    visible: position >= 0

                    Rectangle {
                        objectName: "secretDivider"
                        visible: entry.position > 0
                        x: 64
                        width: parent.width - 64
                        height: 1
                        color: AppTheme.hairline
                    }
                    SecretRow {
                        width: parent.width
                        secretID: entry.secretID
                        displayName: entry.model.displayName
                        environmentName: entry.model.environmentName
                        provider: entry.model.provider
                        updatedAt: entry.model.updatedAt
                        pageLogic: logic
                        isSelected: entry.secretID === secretsPage.selectedID
                        onSelectRequested: Store.selectedSecretID = entry.secretID
                    }
                }
            }
        }

        Column {
            objectName: "secretsEmptyState"
            width: parent.width
            visible: logic.displayedIDs.length === 0
            topPadding: 60
            bottomPadding: 60
            spacing: 12
            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "key.radiowaves.forward.fill"
                size: 28
                color: AppTheme.secondaryText
            }
            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 4
                Text {
                    objectName: "emptyStateTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: logic.emptyStateTitle
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: AppTheme.primaryText
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(360, implicitWidth)
                    text: qsTr("Add a provider key once, then scope it to a client or keep it global.")
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: 11
                    color: AppTheme.secondaryText
                }
            }
            GlassButton {
                objectName: "emptyStateAddKey"
                anchors.horizontalCenter: parent.horizontalCenter
                prominent: true
                text: qsTr("Add Key")
                onClicked: Store.beginAddingSecret()
            }
        }
    }

    inspector: SecretInspector {
        secretID: secretsPage.selectedID
    }
}
