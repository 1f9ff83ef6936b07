import QtQuick
import QtQuick.Layouts
import Velmo

// Binds the store's attaching key to a managed server under a variable
// name. The server keeps only the reference; the store closes the sheet
// once the binding is saved.
ModalPopup {
    id: sheet

    title: qsTr("Attach API Key")
    sheetWidth: 520
    defaultActionEnabled: bodyItem !== null && bodyItem.canAttach
    onDefaultActionRequested: bodyItem.attach()

    body: FocusScope {
        implicitHeight: content.implicitHeight
        focus: true

        readonly property bool canAttach: form.canAttach
        function attach() { form.attach() }

        SecretServerAttachmentViewModel {
            id: form
            store: Store
        }
        Component.onCompleted: {
            form.prepare()
            variableField.forceActiveFocus()
            ViewLog.sheetFocused(sheet.objectName)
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
                subtitle: qsTr("The server stores only a reference. The value stays hidden in the system keyring.")
                onCloseRequested: sheet.close()
            }
            SecretField {
                visible: form.secret.id !== undefined
                width: parent.width
                title: qsTr("API key")
                SecretKeyCard {
                    objectName: "keyCard"
                    width: parent.width
                    itemSpacing: 8
                    secret: form.secret
                }
            }
            EmptyState {
                objectName: "noServers"
                visible: form.servers.length === 0
                width: parent.width
                minimumHeight: 160
                symbol: "server.rack"
                symbolSize: 26
                symbolGap: 8
                titleGap: 8
                titleSize: 13
                title: qsTr("No managed MCP servers yet")
                detail: qsTr("Import or add an MCP server before attaching API keys.")
            }
            SecretField {
                visible: form.servers.length > 0
                width: parent.width
                title: qsTr("MCP Server")
                SecretMenuField {
                    objectName: "serverMenu"
                    width: parent.width
                    options: form.servers.map(server => server.id)
                    label: id => form.serverLabel(id)
                    symbol: id => "server.rack"
                    current: form.selectedServerID
                    onActivated: id => form.selectedServerID = id
                }
            }
            SecretField {
                visible: form.servers.length > 0
                width: parent.width
                title: qsTr("Expose as environment variable")
                ThemedTextField {
                    id: variableField
                    objectName: "variableField"
                    width: parent.width
                    monospaced: true
                    placeholder: form.secret.environmentName ?? "OPENAI_API_KEY"
                    text: form.environmentName
                    onTextEdited: form.environmentName = text
                }
            }
            RowLayout {
                width: parent.width
                spacing: 8
                Item { Layout.fillWidth: true }
                GlassButton {
                    objectName: "cancelAttachment"
                    text: qsTr("Cancel")
                    onClicked: sheet.close()
                }
                GlassButton {
                    objectName: "attachToServer"
                    prominent: true
                    enabled: form.canAttach
                    text: qsTr("Attach to MCP Server")
                    onClicked: form.attach()
                }
            }
        }
    }
}
