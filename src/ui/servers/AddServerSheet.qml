import QtQuick
import Velmo

// The add and edit sheet of one server: its name, its command or URL (or a
// pasted JSON snippet), its working directory, what a paste was read as,
// the live validation, and the save that hands it all to the store.
// `editing` is the server being edited, null for an add; each
// presentation starts from it afresh.
ModalPopup {
    id: sheet

    property var editing: null
    readonly property bool editMode: editing !== null && editing !== undefined

    title: editMode ? qsTr("Edit MCP Server") : qsTr("Add MCP Server")
    sheetWidth: 480
    defaultActionEnabled: bodyItem !== null && bodyItem.canSave
    onDefaultActionRequested: bodyItem.saveIfAllowed()

    body: Column {
        id: form
        width: parent ? parent.width : 0
        spacing: 14

        readonly property bool editMode: sheet.editMode
        readonly property bool canSave: draft.canSave

        ServerSheetViewModel {
            id: draft
            store: Store
            Component.onCompleted: editing = form.editMode ? sheet.editing : null
        }

        function saveIfAllowed() {
            if (draft.save()) sheet.close()
        }

        Column {
            width: parent.width
            spacing: 4
            Item {
                width: parent.width
                height: Math.max(titleText.implicitHeight, closeButton.height)
                Text {
                    id: titleText
                    objectName: "sheetTitle"
                    anchors.left: parent.left
                    anchors.right: closeButton.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: sheet.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pointSize: VelmoMetrics.points(18)
                    font.weight: Font.DemiBold
                    color: AppTheme.primaryText
                }
                GlassIconButton {
                    id: closeButton
                    objectName: "closeSheet"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    systemImage: "xmark"
                    help: qsTr("Close")
                    Accessible.name: qsTr("Close")
                    onClicked: sheet.close()
                }
            }
            Text {
                width: parent.width
                text: form.editMode ? qsTr("Changes are saved to the canonical workspace. Re-sync clients to deploy them.")
                                    : qsTr("Create one canonical definition and assign clients after validation.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pointSize: VelmoMetrics.points(11.5)
                color: AppTheme.secondaryText
            }
        }

        Column {
            width: parent.width
            spacing: 5
            FieldLabel { text: qsTr("Name") }
            ThemedTextField {
                id: nameField
                objectName: "nameField"
                width: parent.width
                placeholder: "github"
                text: draft.name
                Accessible.name: qsTr("Name")
                onTextChanged: if (text !== draft.name) draft.name = text
                KeyNavigation.tab: draft.inputMode === "json" ? jsonEditor.editor : commandField
                Component.onCompleted: forceActiveFocus()
            }
        }

        Column {
            width: parent.width
            spacing: 5
            Item {
                width: parent.width
                height: modeControl.height
                FieldLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: draft.inputMode === "json" ? qsTr("Configuration JSON") : qsTr("Command or URL")
                }
                GlassSegmented {
                    id: modeControl
                    objectName: "inputMode"
                    anchors.right: parent.right
                    width: 150
                    options: ["command", "json"]
                    label: option => option === "json" ? qsTr("JSON") : qsTr("Command")
                    selection: draft.inputMode
                    onActivated: option => draft.inputMode = option
                    Accessible.name: qsTr("Input mode")
                }
            }
            ThemedTextField {
                id: commandField
                objectName: "commandField"
                visible: draft.inputMode === "command"
                width: parent.width
                monospaced: true
                placeholder: "npx -y package-name  \u00b7  https://mcp.example.com/mcp"
                text: draft.command
                Accessible.name: qsTr("Command or URL")
                onTextChanged: if (text !== draft.command) draft.command = text
            }
            ThemedTextEditor {
                id: jsonEditor
                objectName: "jsonEditor"
                visible: draft.inputMode === "json"
                width: parent.width
                minHeight: 120
                placeholder: "{\n  \"mcpServers\": {\n    \"chrome-devtools\": {\n      \"command\": \"npx\",\n      \"args\": [\"chrome-devtools-mcp@latest\"]\n    }\n  }\n}"
                text: draft.json
                onTextChanged: if (text !== draft.json) draft.json = text
                editor.Accessible.name: qsTr("Configuration JSON")
            }
        }

        Column {
            objectName: "installCommandNote"
            visible: draft.recognitionMessage !== ""
            width: parent.width
            spacing: 5
            NoteLabel {
                objectName: "recognitionMessage"
                symbol: "wand.and.stars"
                text: draft.recognitionMessage
            }
            NoteLabel {
                objectName: "additionalServersMessage"
                visible: draft.additionalServersMessage !== ""
                symbol: "square.on.square"
                text: draft.additionalServersMessage
            }
            Repeater {
                model: draft.credentialMessages
                delegate: NoteLabel {
                    required property string modelData
                    objectName: "credentialMessage"
                    symbol: "key.fill"
                    tint: AppTheme.warning
                    text: modelData
                }
            }
        }

        Column {
            visible: draft.showsWorkingDirectory
            width: parent.width
            spacing: 5
            FieldLabel { text: qsTr("Working directory") }
            ThemedTextField {
                objectName: "workingDirectoryField"
                width: parent.width
                monospaced: true
                placeholder: qsTr("Velmo's own directory")
                text: draft.workingDirectory
                Accessible.name: qsTr("Working directory")
                onTextChanged: if (text !== draft.workingDirectory) draft.workingDirectory = text
            }
        }

        Column {
            objectName: "validationMessages"
            visible: draft.errors.length + draft.warnings.length > 0
            width: parent.width
            spacing: 5
            Repeater {
                model: draft.errors
                delegate: NoteLabel {
                    required property string modelData
                    objectName: "validationError"
                    symbol: "xmark.octagon.fill"
                    tint: SystemStyle.systemRed
                    text: modelData
                }
            }
            Repeater {
                model: draft.warnings
                delegate: NoteLabel {
                    required property string modelData
                    objectName: "validationWarning"
                    symbol: "exclamationmark.triangle.fill"
                    tint: AppTheme.warning
                    text: modelData
                }
            }
        }

        Row {
            anchors.right: parent.right
            spacing: 8
            GlassButton {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                onClicked: sheet.close()
            }
            GlassButton {
                objectName: "saveButton"
                prominent: true
                enabled: draft.canSave
                text: form.editMode ? qsTr("Save Changes") : qsTr("Add MCP Server")
                onClicked: form.saveIfAllowed()
            }
        }
    }

    component FieldLabel: Text {
        textFormat: Text.PlainText
        font.pointSize: VelmoMetrics.points(11.5)
        font.weight: Font.DemiBold
        color: AppTheme.secondaryText
    }

    component NoteLabel: Row {
        property string symbol
        property string text
        property color tint: AppTheme.secondaryText
        width: parent ? parent.width : 0
        spacing: 6
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        SymbolIcon {
            id: noteSymbol
            name: parent.symbol
            size: 11
            color: parent.tint
            height: 16
        }
        Text {
            width: parent.width - noteSymbol.width - 6
            text: parent.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pointSize: VelmoMetrics.points(11.5)
            color: parent.tint
        }
    }
}
