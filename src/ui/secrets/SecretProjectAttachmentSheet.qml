import QtQuick
import QtQuick.Layouts
import Velmo

// Writes the store's attaching key into a project's env file, inside the
// block Velmo manages, and remembers the project. A preview shows what the
// attach would change before anything is written; the store closes the
// sheet once the attach succeeded.
ModalPopup {
    id: sheet

    title: qsTr("Attach API Key to Project")
    sheetWidth: 620
    defaultActionEnabled: bodyItem !== null && bodyItem.canAttach
    onDefaultActionRequested: bodyItem.attach()

    body: FocusScope {
        implicitHeight: content.implicitHeight
        focus: true

        readonly property bool canAttach: form.canAttach
        function attach() { form.attach() }

        SecretProjectAttachmentViewModel {
            id: form
            store: Store
        }
        Component.onCompleted: {
            form.prepare()
            nameField.forceActiveFocus()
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
                subtitle: qsTr("Velmo writes a managed block in the project env file so any editor or terminal can run the project normally.")
                onCloseRequested: sheet.close()
            }
            SecretKeyCard {
                objectName: "keyCard"
                visible: form.secret.id !== undefined
                width: parent.width
                secret: form.secret
            }
            SecretField {
                visible: form.savedProjects.length > 0
                width: parent.width
                title: qsTr("Saved project")
                SecretMenuField {
                    objectName: "savedProjectMenu"
                    width: parent.width
                    // The empty id stands for a new project.
                    options: [""].concat(form.savedProjects.map(project => project.id))
                    // The chosen project reads "name · env file".
                    label: id => id === "" ? qsTr("New Project")
                               : id === form.selectedProjectID ? form.selectedProjectLabel
                               : form.savedProjects.find(project => project.id === id)?.name ?? ""
                    symbol: id => "folder.fill"
                    groupEnds: [""]
                    current: form.selectedProjectID
                    onActivated: id => id === "" ? form.chooseNewProject() : form.applyProject(id)
                }
            }
            RowLayout {
                width: parent.width
                spacing: 12
                SecretField {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    title: qsTr("Project name")
                    ThemedTextField {
                        id: nameField
                        objectName: "projectNameField"
                        width: parent.width
                        placeholder: "my-ai-app"
                        text: form.projectName
                        onTextEdited: form.projectName = text
                    }
                }
                SecretField {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    title: qsTr("Environment")
                    SecretMenuField {
                        objectName: "projectEnvironmentMenu"
                        width: parent.width
                        options: SecretChoices.environmentOptions().map(option => option.value)
                        label: option => option
                        symbol: option => "shippingbox.fill"
                        current: form.lifecycleEnvironment
                        onActivated: option => form.lifecycleEnvironment = option
                    }
                }
            }
            SecretField {
                width: parent.width
                title: qsTr("Project folder")
                RowLayout {
                    width: parent.width
                    spacing: 8
                    ThemedTextField {
                        objectName: "projectPathField"
                        Layout.fillWidth: true
                        placeholder: "/home/you/projects/my-ai-app"
                        monospaced: true
                        text: form.projectPath
                        onTextEdited: form.projectPath = text
                    }
                    GlassButton {
                        objectName: "chooseFolder"
                        compact: true
                        symbol: "folder"
                        text: qsTr("Choose")
                        onClicked: form.chooseFolder()
                    }
                }
            }
            RowLayout {
                width: parent.width
                spacing: 12
                SecretField {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    title: qsTr("Env file")
                    ThemedTextField {
                        objectName: "envFileField"
                        width: parent.width
                        placeholder: ".env"
                        monospaced: true
                        text: form.envFileName
                        onTextEdited: form.envFileName = text
                    }
                }
                SecretField {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    title: qsTr("Write as environment variable")
                    ThemedTextField {
                        objectName: "projectVariableField"
                        width: parent.width
                        placeholder: form.secret.environmentName ?? "OPENAI_API_KEY"
                        monospaced: true
                        text: form.environmentName
                        onTextEdited: form.environmentName = text
                    }
                }
            }
            Text {
                objectName: "envFileRefused"
                visible: form.envFileNameRefused
                width: parent.width
                text: qsTr("The env file must be a file name inside the project folder, not a path.")
                wrapMode: Text.Wrap
                font.pointSize: VelmoMetrics.points(10.5)
                color: AppTheme.warning
            }
            RowLayout {
                width: parent.width
                spacing: 6
                SymbolIcon {
                    Layout.alignment: Qt.AlignTop
                    name: "exclamationmark.shield.fill"
                    size: 10.5
                    color: AppTheme.warning
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("This writes plaintext only inside Velmo's managed block and ensures the env file is ignored by git.")
                    wrapMode: Text.Wrap
                    font.pointSize: VelmoMetrics.points(10.5)
                    font.weight: Font.Medium
                    color: AppTheme.warning
                }
            }
            InsetPanel {
                objectName: "projectPreview"
                visible: form.preview.envFile !== undefined
                width: parent.width
                height: previewColumn.implicitHeight
                cornerRadius: 10
                Column {
                    id: previewColumn
                    width: parent.width
                    SecretPreviewLine { label: qsTr("Env file"); value: form.preview.envFile ?? "" }
                    Rectangle { width: parent.width; height: 1; color: AppTheme.border }
                    SecretPreviewLine { label: qsTr("Managed keys"); value: form.preview.managedKeys ?? "" }
                    Rectangle { width: parent.width; height: 1; color: AppTheme.border }
                    SecretPreviewLine { label: qsTr("Git safety"); value: form.preview.gitSafety ?? "" }
                }
            }
            RowLayout {
                width: parent.width
                spacing: 8
                Item { Layout.fillWidth: true }
                GlassButton {
                    objectName: "cancelProjectAttachment"
                    text: qsTr("Cancel")
                    onClicked: sheet.close()
                }
                GlassButton {
                    objectName: "attachToProject"
                    prominent: true
                    enabled: form.canAttach
                    text: qsTr("Attach & Sync")
                    onClicked: form.attach()
                }
            }
        }
    }
}
