import QtQuick
import QtQuick.Layouts
import Velmo

// "Fill and Copy Prompt": the store's prompt being used, its target
// client, a value for each variable (seeded from the clipboard), the
// filled-in text, and its copy, after which the sheet closes.
ModalPopup {
    id: sheet

    title: qsTr("Fill and Copy Prompt")
    sheetWidth: 680
    defaultActionEnabled: bodyItem !== null && bodyItem.canCopy
    onDefaultActionRequested: bodyItem.copy()

    body: Column {
        id: form
        spacing: 16

        PromptRenderViewModel {
            id: render
            store: Store
        }
        readonly property bool canCopy: render.canCopy
        function copy() { render.copy() }

        component FieldTitle: Text {
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: AppTheme.secondaryText
        }

        Column {
            spacing: 4
            Text {
                text: sheet.title
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
            }
            Text {
                objectName: "renderPromptName"
                text: render.promptName
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(11.5)
                font.weight: Font.Medium
                color: AppTheme.secondaryText
            }
        }

        Column {
            width: parent.width
            spacing: 6
            FieldTitle { text: qsTr("Target") }
            ThemedMenuField {
                objectName: "renderTarget"
                width: parent.width
                options: render.clientOptions
                symbol: function (option) { return option === "Default" ? "text.bubble.fill" : "macwindow" }
                selection: render.selectedClient
                onActivated: option => render.selectedClient = option
            }
        }

        Row {
            objectName: "renderReady"
            visible: render.variables.length === 0
            spacing: 6
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark.circle.fill"
                size: 11.5
                color: AppTheme.healthy
            }
            Text {
                text: qsTr("This prompt has no variables. It is ready to copy.")
                font.pointSize: VelmoMetrics.points(11.5)
                font.weight: Font.Medium
                color: AppTheme.healthy
            }
        }

        Column {
            objectName: "renderVariables"
            visible: render.variables.length > 0
            width: parent.width
            spacing: 10
            Item {
                width: parent.width
                height: fillButton.height
                FieldTitle {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Variables")
                }
                GlassButton {
                    id: fillButton
                    objectName: "fillFromClipboard"
                    anchors.right: parent.right
                    text: qsTr("Fill from Clipboard")
                    compact: true
                    onClicked: render.fillFromClipboard()
                }
            }
            Repeater {
                model: render.variables
                Column {
                    required property var modelData
                    width: parent.width
                    spacing: 6
                    FieldTitle { text: modelData.title; textFormat: Text.PlainText }
                    PromptVariableEditor {
                        objectName: "variable-" + modelData.name
                        width: parent.width
                        height: modelData.tall ? 92 : 48
                        accessibleName: modelData.title
                        text: modelData.value
                        onEdited: value => render.setValue(modelData.name, value)
                    }
                }
            }
        }

        Column {
            width: parent.width
            spacing: 6
            FieldTitle { text: qsTr("Rendered prompt") }
            Rectangle {
                width: parent.width
                height: Math.min(210, Math.max(150, preview.implicitHeight + 22))
                radius: 9
                color: AppTheme.inset
                border.width: 1
                border.color: AppTheme.border
                clip: true
                Flickable {
                    anchors.fill: parent
                    anchors.margins: 11
                    contentHeight: preview.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    TextEdit {
                        id: preview
                        objectName: "renderedPrompt"
                        readonly property bool empty: render.renderedPrompt === ""
                        width: parent.width
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        text: empty ? qsTr("Nothing to copy yet.") : render.renderedPrompt
                        font.pointSize: VelmoMetrics.points(11.5)
                        font.family: SystemStyle.monospaceFamily
                        color: empty ? AppTheme.secondaryText : AppTheme.primaryText
                    }
                }
            }
        }

        RowLayout {
            width: parent.width
            spacing: 8
            Item { Layout.fillWidth: true }
            GlassButton {
                objectName: "closeSheet"
                text: qsTr("Cancel")
                onClicked: render.cancel()
            }
            GlassButton {
                objectName: "copyRendered"
                text: qsTr("Copy Prompt")
                prominent: true
                enabled: render.canCopy
                onClicked: render.copy()
            }
        }
    }
}
