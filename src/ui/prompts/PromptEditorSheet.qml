import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Velmo

// The prompt editor: a new prompt while the store edits none, else the
// prompt being edited. Its form starts afresh for every presentation.
ModalPopup {
    id: sheet

    title: bodyItem ? bodyItem.title : ""
    sheetWidth: 720
    sheetHeight: 760
    padding: 0
    // The template and variant editors keep Return for new lines; Ctrl+Return
    // saves from them too.
    defaultActionEnabled: bodyItem !== null && bodyItem.canSave
    onDefaultActionRequested: bodyItem.save()

    body: Item {
        id: form
        // As tall as the frame: the sections scroll between header and footer.

        PromptEditorViewModel {
            id: formModel
            store: Store
        }
        readonly property var fields: formModel.form
        readonly property string title: formModel.editing ? qsTr("Edit Prompt") : qsTr("Add Prompt")
        readonly property bool canSave: formModel.canSave
        function save() { formModel.save() }

        component SectionHeading: Row {
            property string title
            property string symbol
            spacing: 7
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: parent.symbol
                size: 10.8
                color: AppTheme.secondaryText
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: parent.title.toUpperCase()
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(10.8)
                font.weight: Font.DemiBold
                font.letterSpacing: 0.5
                color: AppTheme.secondaryText
            }
        }
        component FieldTitle: Text {
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: AppTheme.secondaryText
        }
        component Rule: Rectangle {
            width: parent ? parent.width : 0
            height: 1
            color: AppTheme.border
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            // Header
            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 76
                Layout.leftMargin: 18
                Layout.rightMargin: 18
                spacing: 12
                Rectangle {
                    width: 44
                    height: 44
                    radius: 12
                    color: AppTheme.fillHover
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: formModel.editing ? "pencil" : "plus"
                        size: 18
                        color: AppTheme.primaryText
                    }
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 3
                    Text {
                        objectName: "editorTitle"
                        text: form.title
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                        color: AppTheme.primaryText
                    }
                    Text {
                        width: parent.width
                        text: qsTr("Reusable template with variables, tags, client availability, and tool-specific variants.")
                        elide: Text.ElideRight
                        font.pointSize: VelmoMetrics.points(11.5)
                        color: AppTheme.secondaryText
                    }
                }
                MetaChip {
                    text: qsTr("Local repository")
                    symbol: "folder.fill"
                }
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.border }

            Basic.ScrollView {
                id: scroller
                objectName: "editorSections"
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth
                contentHeight: sections.implicitHeight + 36
                clip: true

                Column {
                    id: sections
                    x: 16
                    y: 16
                    width: scroller.availableWidth - 32
                    spacing: 14

                    // Identity
                    Column {
                        width: parent.width
                        spacing: 8
                        SectionHeading { title: qsTr("Identity"); symbol: "tag.fill" }
                        InsetPanel {
                            width: parent.width
                            cornerRadius: 12
                            implicitHeight: identity.implicitHeight + 24
                            Column {
                                id: identity
                                x: 12
                                y: 12
                                width: parent.width - 24
                                spacing: 12
                                RowLayout {
                                    width: parent.width
                                    spacing: 12
                                    Column {
                                        Layout.fillWidth: true
                                        spacing: 6
                                        FieldTitle { text: qsTr("Name") }
                                        ThemedTextField {
                                            objectName: "promptName"
                                            width: parent.width
                                            placeholder: qsTr("Strict code review")
                                            text: form.fields.name
                                            Accessible.name: qsTr("Name")
                                            onTextEdited: formModel.setField("name", text)
                                        }
                                    }
                                    Column {
                                        Layout.preferredWidth: 190
                                        spacing: 6
                                        FieldTitle { text: qsTr("Scope") }
                                        ThemedMenuField {
                                            objectName: "promptScope"
                                            width: parent.width
                                            options: formModel.scopeOptions
                                            symbol: function (option) { return "tag.fill" }
                                            selection: form.fields.scope
                                            onActivated: option => formModel.setField("scope", option)
                                        }
                                    }
                                }
                                Column {
                                    width: parent.width
                                    spacing: 6
                                    FieldTitle { text: qsTr("Summary") }
                                    ThemedTextField {
                                        objectName: "promptSummary"
                                        width: parent.width
                                        placeholder: qsTr("Find bugs, regressions, missing tests, and risky assumptions")
                                        text: form.fields.summary
                                        Accessible.name: qsTr("Summary")
                                        onTextEdited: formModel.setField("summary", text)
                                    }
                                }
                                Column {
                                    width: parent.width
                                    spacing: 6
                                    FieldTitle { text: qsTr("Tags") }
                                    ThemedTextField {
                                        objectName: "promptTags"
                                        width: parent.width
                                        placeholder: qsTr("code, review, swift")
                                        text: form.fields.tagsText
                                        Accessible.name: qsTr("Tags")
                                        onTextEdited: formModel.setField("tagsText", text)
                                    }
                                }
                            }
                        }
                    }

                    // Template
                    Column {
                        width: parent.width
                        spacing: 8
                        Item {
                            width: parent.width
                            height: varsChip.height
                            SectionHeading {
                                anchors.verticalCenter: parent.verticalCenter
                                title: qsTr("Template")
                                symbol: "text.alignleft"
                            }
                            MetaChip {
                                id: varsChip
                                objectName: "variablesChip"
                                anchors.right: parent.right
                                text: qsTr("%1 vars").arg(formModel.variableCount)
                            }
                        }
                        FieldTitle { text: qsTr("Default prompt") }
                        PromptTextEditor {
                            objectName: "promptBody"
                            width: parent.width
                            height: 210
                            placeholder: qsTr("Use placeholders like {diff}, {goal}, {selected_text}, or {clipboard}.")
                            Component.onCompleted: text = form.fields.body
                            onEdited: value => formModel.setField("body", value)
                        }
                    }

                    // Behavior
                    Column {
                        width: parent.width
                        spacing: 8
                        SectionHeading { title: qsTr("Behavior"); symbol: "switch.2" }
                        InsetPanel {
                            width: parent.width
                            cornerRadius: 12
                            implicitHeight: behavior.implicitHeight
                            Column {
                                id: behavior
                                width: parent.width
                                PromptToggleRow {
                                    width: parent.width
                                    title: qsTr("Favorite")
                                    detail: qsTr("Keep this prompt easy to find in the library and hotkey flow.")
                                    systemImage: "star.fill"
                                    isOn: form.fields.favorite
                                    onToggled: on => formModel.setField("favorite", on)
                                }
                                Rule {}
                                PromptToggleRow {
                                    width: parent.width
                                    title: qsTr("Enabled")
                                    detail: qsTr("Show this prompt in search, command actions, and use flows.")
                                    systemImage: "checkmark.circle.fill"
                                    isOn: form.fields.enabled
                                    onToggled: on => formModel.setField("enabled", on)
                                }
                            }
                        }
                    }

                    // Availability
                    Column {
                        width: parent.width
                        spacing: 8
                        SectionHeading { title: qsTr("Availability"); symbol: "laptopcomputer" }
                        InsetPanel {
                            width: parent.width
                            cornerRadius: 12
                            implicitHeight: availability.implicitHeight
                            Column {
                                id: availability
                                width: parent.width
                                PromptToggleRow {
                                    width: parent.width
                                    title: qsTr("Available to all clients")
                                    detail: qsTr("Use this prompt from every supported local AI tool.")
                                    systemImage: "laptopcomputer"
                                    isOn: form.fields.availableToAll
                                    onToggled: on => formModel.setField("availableToAll", on)
                                }
                                // The chip grid comes and goes with the switch.
                                RevealArea {
                                    objectName: "clientChipArea"
                                    shown: !form.fields.availableToAll
                                    Rule {}
                                    Flow {
                                        objectName: "clientChips"
                                        width: parent.width
                                        padding: 12
                                        spacing: 8
                                        readonly property int columns: Math.max(1, Math.floor((width - 24 + 8) / (148 + 8)))
                                        readonly property real chipWidth: (width - 24 - (columns - 1) * 8) / columns
                                        Repeater {
                                            model: formModel.clientOptions
                                            ClientSelectionChip {
                                                required property string modelData
                                                width: parent.chipWidth
                                                title: modelData
                                                isSelected: form.fields.selectedClients.indexOf(modelData) >= 0
                                                onFlipped: selected => formModel.setClientSelected(modelData, selected)
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }

                    // Client-specific variants
                    Column {
                        width: parent.width
                        spacing: 8
                        Basic.AbstractButton {
                            id: variantsToggle
                            objectName: "variantsToggle"
                            width: parent.width
                            height: variantsChip.height
                            Accessible.name: qsTr("Client-specific variants")
                            onClicked: formModel.setField("variantsExpanded", !form.fields.variantsExpanded)
                            background: FocusRing { shown: variantsToggle.visualFocus; controlRadius: 6 }
                            contentItem: Item {
                                Row {
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 7
                                    SymbolIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: "chevron.right"
                                        size: 8.5
                                        objectName: "variantsChevron"
                                        color: AppTheme.tertiaryText
                                        rotation: form.fields.variantsExpanded ? 90 : 0
                                        Behavior on rotation {
                                            enabled: !VelmoMotion.reduceMotion
                                            PresetAnimation { preset: VelmoMotion.easeOut(160) }
                                        }
                                    }
                                    SectionHeading {
                                        anchors.verticalCenter: parent.verticalCenter
                                        title: qsTr("Client-specific variants")
                                        symbol: "rectangle.2.swap"
                                    }
                                }
                                MetaChip {
                                    id: variantsChip
                                    objectName: "variantsChip"
                                    anchors.right: parent.right
                                    text: qsTr("%1 custom").arg(formModel.variantCount)
                                }
                            }
                        }
                        // The variant editors come and go with the toggle.
                        RevealArea {
                            objectName: "variantEditors"
                            shown: form.fields.variantsExpanded
                            InsetPanel {
                                width: parent.width
                                cornerRadius: 12
                                implicitHeight: variants.implicitHeight + 24
                                Column {
                                    id: variants
                                    x: 12
                                    y: 12
                                    width: parent.width - 24
                                    spacing: 12
                                    Repeater {
                                        model: [
                                            { title: qsTr("OpenAI Codex"), field: "codexVariant" },
                                            { title: qsTr("Claude"), field: "claudeVariant" },
                                            { title: qsTr("ChatGPT"), field: "chatGPTVariant" },
                                            { title: qsTr("Cursor"), field: "cursorVariant" }
                                        ]
                                        Column {
                                            required property var modelData
                                            width: parent.width
                                            spacing: 6
                                            FieldTitle { text: modelData.title }
                                            PromptTextEditor {
                                                objectName: "variant-" + modelData.field
                                                width: parent.width
                                                height: 94
                                                placeholder: qsTr("Optional. Leave blank to use the default prompt.")
                                                Component.onCompleted: text = form.fields[modelData.field]
                                                onEdited: value => formModel.setField(modelData.field, value)
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.border }

            // Footer
            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 64
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                spacing: 8
                Row {
                    spacing: 6
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "lock.open.fill"
                        size: 10.5
                        color: AppTheme.secondaryText
                    }
                    Text {
                        text: qsTr("Saved to ~/.corvane/prompts.json")
                        font.pointSize: VelmoMetrics.points(10.5)
                        font.weight: Font.Medium
                        color: AppTheme.secondaryText
                    }
                }
                Item { Layout.fillWidth: true }
                GlassButton {
                    objectName: "closeSheet"
                    text: qsTr("Cancel")
                    onClicked: formModel.cancel()
                }
                GlassButton {
                    objectName: "savePrompt"
                    text: formModel.editing ? qsTr("Save Changes") : qsTr("Save Prompt")
                    prominent: true
                    enabled: formModel.canSave
                    onClicked: formModel.save()
                }
            }
        }
    }
}
