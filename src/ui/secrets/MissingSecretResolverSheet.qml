import QtQuick
import QtQuick.Layouts
import Velmo

// Points every server reference of a variable that has no keyring item at
// a key that has one, or hands over to the editor to add the key under
// the missing name.
ModalPopup {
    id: sheet

    title: qsTr("Choose Existing Key")
    sheetWidth: 520
    // Return relinks only while there is a key to relink to; "Add Key" has
    // no key.
    defaultActionEnabled: bodyItem !== null && bodyItem.canRelink
    onDefaultActionRequested: bodyItem.relink()

    body: FocusScope {
        id: resolver
        implicitHeight: content.implicitHeight
        focus: true

        readonly property bool canRelink: form.readyKeys.length > 0
        function relink() { form.useExistingKey() }

        MissingSecretResolverViewModel {
            id: form
            store: Store
        }
        Component.onCompleted: {
            form.prepare()
            resolver.forceActiveFocus()
        }

        Column {
            id: content
            width: parent.width
            spacing: 16

            SheetHeader {
                closable: true
                titleSize: 17
                subtitleSize: 11.5
                titleSpacing: 4
                subtitleWraps: true
                width: parent.width
                title: sheet.title
                subtitle: qsTr("Map the missing environment variable to a key already stored in the system keyring.")
                onCloseRequested: sheet.close()
            }
            SecretField {
                width: parent.width
                title: qsTr("Missing environment variable")
                Rectangle {
                    width: parent.width
                    height: Math.max(34, missing.implicitHeight + 12)
                    radius: 9
                    color: AppTheme.inset
                    border.width: 1
                    border.color: AppTheme.border
                    Text {
                        id: missing
                        objectName: "missingName"
                        anchors.verticalCenter: parent.verticalCenter
                        x: 11
                        width: parent.width - 22
                        text: form.missingName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pointSize: VelmoMetrics.points(12.5)
                        font.weight: Font.Medium
                        font.family: SystemStyle.monospaceFamily
                        color: AppTheme.primaryText
                    }
                }
            }
            SecretField {
                visible: form.readyKeys.length > 0
                width: parent.width
                title: qsTr("Use keyring value from")
                SecretMenuField {
                    objectName: "readyKeyMenu"
                    width: parent.width
                    options: form.readyKeys.map(key => key.name)
                    label: name => form.keyLabel(name)
                    symbol: name => form.keySymbol(name)
                    current: form.selectedKeychainName
                    onActivated: name => form.selectedKeychainName = name
                }
            }
            EmptyState {
                objectName: "noReadyKeys"
                visible: form.readyKeys.length === 0
                width: parent.width
                minimumHeight: 150
                symbol: "key.slash"
                symbolSize: 26
                symbolGap: 8
                titleGap: 8
                titleSize: 13
                title: qsTr("No ready keys found")
                detail: qsTr("Add the missing key value before resolving this reference.")
            }
            RowLayout {
                width: parent.width
                spacing: 8
                Item { Layout.fillWidth: true }
                GlassButton {
                    objectName: "cancelResolver"
                    text: qsTr("Cancel")
                    onClicked: sheet.close()
                }
                GlassButton {
                    objectName: "useExistingKey"
                    visible: form.readyKeys.length > 0
                    prominent: true
                    text: qsTr("Use Existing Key")
                    onClicked: form.useExistingKey()
                }
                GlassButton {
                    objectName: "addMissingKey"
                    visible: form.readyKeys.length === 0
                    prominent: true
                    text: qsTr("Add Key")
                    onClicked: form.addKey()
                }
            }
        }
    }
}
