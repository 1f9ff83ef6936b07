import QtQuick
import QtQuick.Layouts
import Velmo

// The key editor, for a new key or the one the store is editing. The value
// is typed into a masked field that nothing reads back: Save hands it to
// the store, which writes it to the keyring only. The field keeps it until
// the store has answered, so a refused save can be tried again without
// pasting it anew; a save that worked closes the sheet, and closing drops
// the field with everything in it.
ModalPopup {
    id: sheet

    title: bodyItem ? bodyItem.title : ""
    sheetWidth: 620
    sheetHeight: 720
    padding: 0
    defaultActionEnabled: bodyItem !== null && bodyItem.canSave
    onDefaultActionRequested: bodyItem.save()

    body: FocusScope {
        id: editor
        focus: true

        SecretEditorViewModel {
            id: form
            store: Store
        }
        readonly property string title: form.adding ? qsTr("Add API Key") : qsTr("Edit API Key")
        Component.onCompleted: {
            form.populate()
            const first = form.adding ? displayNameField : ownerField
            first.forceActiveFocus()
            ViewLog.sheetFocused(sheet.objectName)
        }

        readonly property bool canSave: form.canSave
        function save() { form.save(valueField.text) }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            // Header.
            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 76
                Layout.leftMargin: 20
                Layout.rightMargin: 14
                spacing: 12
                Rectangle {
                    Layout.preferredWidth: 44
                    Layout.preferredHeight: 44
                    radius: 12
                    color: AppTheme.fillHover
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: form.providerSymbol
                        size: 18
                        color: AppTheme.primaryText
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 3
                    Text {
                        objectName: "editorTitle"
                        text: editor.title
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                        color: AppTheme.primaryText
                    }
                    Text {
                        Layout.fillWidth: true
                        text: form.adding ? qsTr("Store the value securely, then choose where the key is available.")
                                          : qsTr("Update metadata or replace the value stored in the system keyring.")
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        font.pointSize: VelmoMetrics.points(11.5)
                        color: AppTheme.secondaryText
                    }
                }
                MetaChip {
                    text: qsTr("System keyring")
                    symbol: "lock.fill"
                }
                GlassIconButton {
                    objectName: "closeSheet"
                    systemImage: "xmark"
                    help: qsTr("Close")
                    compact: true
                    onClicked: sheet.close()
                }
            }
            Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: AppTheme.border }

            // The form.
            Flickable {
                id: scroller
                objectName: "editorForm"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentWidth: width
                contentHeight: formColumn.implicitHeight + 32
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentHeight > height

                Column {
                    id: formColumn
                    x: 20
                    y: 16
                    width: scroller.width - 40
                    spacing: 14

                    SecretEditorSection {
                        title: qsTr("Identity")
                        symbol: "key.fill"
                        dashboardTitle: form.dashboardTitle
                        onDashboardRequested: form.openDashboard()
                        Column {
                            width: parent.width
                            padding: 12
                            spacing: 12
                            RowLayout {
                                width: parent.width - 24
                                spacing: 12
                                SecretField {
                                    title: qsTr("Provider")
                                    Layout.preferredWidth: 168
                                    Layout.alignment: Qt.AlignTop
                                    SecretMenuField {
                                        objectName: "providerMenu"
                                        width: parent.width
                                        options: SecretChoices.providerOptions().map(option => option.value)
                                        label: option => option
                                        symbol: option => SecretChoices.providerSymbol(option)
                                        current: form.provider
                                        onActivated: option => form.chooseProvider(option)
                                    }
                                }
                                SecretField {
                                    title: qsTr("Display name")
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    Layout.alignment: Qt.AlignTop
                                    ThemedTextField {
                                        id: displayNameField
                                        objectName: "displayNameField"
                                        width: parent.width
                                        placeholder: qsTr("Production OpenAI key")
                                        text: form.displayName
                                        onTextEdited: form.displayName = text
                                    }
                                }
                            }
                            SecretField {
                                width: parent.width - 24
                                title: qsTr("Environment variable")
                                ThemedTextField {
                                    objectName: "nameField"
                                    width: parent.width
                                    placeholder: "OPENAI_API_KEY"
                                    monospaced: true
                                    disabled: !form.adding
                                    text: form.name
                                    onTextEdited: form.name = text
                                }
                            }
                            Text {
                                objectName: "nameHint"
                                visible: form.name.trim() !== "" && !form.nameValid
                                width: parent.width - 24
                                text: qsTr("Use capital letters, digits and underscores, starting with a letter or an underscore.")
                                wrapMode: Text.Wrap
                                font.pointSize: VelmoMetrics.points(10.5)
                                color: AppTheme.warning
                            }
                            SecretField {
                                width: parent.width - 24
                                title: form.adding ? qsTr("Secret value") : qsTr("Secret value (optional)")
                                ThemedTextField {
                                    id: valueField
                                    objectName: "valueField"
                                    width: parent.width
                                    secure: true
                                    placeholder: form.adding ? qsTr("Paste API key or token")
                                                             : qsTr("Leave blank to keep the current keyring value")
                                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhHiddenText | Qt.ImhNoPredictiveText
                                                      | Qt.ImhNoAutoUppercase
                                    // Nothing leaves the field by drag or selection either.
                                    selectByMouse: false
                                    persistentSelection: false
                                    onTextChanged: form.valueTyped = length > 0
                                }
                            }
                        }
                    }

                    SecretEditorSection {
                        title: qsTr("Lifecycle")
                        symbol: "calendar.badge.clock"
                        Column {
                            width: parent.width
                            RowLayout {
                                x: 12
                                width: parent.width - 24
                                height: implicitHeight + 24
                                spacing: 12
                                SecretField {
                                    title: qsTr("Environment")
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    SecretMenuField {
                                        objectName: "environmentMenu"
                                        width: parent.width
                                        options: SecretChoices.environmentOptions().map(option => option.value)
                                        label: option => option
                                        symbol: option => "shippingbox.fill"
                                        current: form.lifecycleEnvironment
                                        onActivated: option => form.lifecycleEnvironment = option
                                    }
                                }
                                SecretField {
                                    title: qsTr("Rotation reminder")
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    SecretMenuField {
                                        objectName: "rotationMenu"
                                        readonly property var choices: SecretChoices.rotationOptions(form.rotationIntervalDays)
                                        width: parent.width
                                        options: choices.map(choice => choice.days)
                                        label: days => choices.find(choice => choice.days === days)?.label ?? ""
                                        symbol: days => "arrow.triangle.2.circlepath"
                                        current: form.rotationIntervalDays
                                        onActivated: days => form.rotationIntervalDays = days
                                    }
                                }
                            }
                            Rectangle { width: parent.width; height: 1; color: AppTheme.border }
                            SecretToggleRow {
                                title: qsTr("Track provider expiry")
                                detail: qsTr("Record the provider date and alert seven days before it expires.")
                                systemImage: "calendar.badge.exclamationmark"
                                isOn: form.tracksExpiration
                                onToggled: on => form.tracksExpiration = on
                            }
                            // The expiry row comes and goes with the switch.
                            RevealArea {
                                objectName: "expiryReveal"
                                shown: form.tracksExpiration
                                Rectangle { width: parent.width; height: 1; color: AppTheme.border }
                                RowLayout {
                                    objectName: "expiryRow"
                                    x: 12
                                    width: parent.width - 24
                                    height: Math.max(52, implicitHeight + 16)
                                    spacing: 12
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 2
                                        Text {
                                            text: qsTr("Expiry date")
                                            font.pixelSize: 12
                                            font.weight: Font.DemiBold
                                            color: AppTheme.primaryText
                                        }
                                        Text {
                                            objectName: "expiryHint"
                                            Layout.fillWidth: true
                                            text: form.recordedExpiryPassed
                                                  ? qsTr("This date has passed. Enter the new key's date from the provider dashboard.")
                                                  : qsTr("Use the date shown by the provider dashboard.")
                                            wrapMode: Text.Wrap
                                            font.pointSize: VelmoMetrics.points(10.5)
                                            color: form.recordedExpiryPassed ? AppTheme.warning : AppTheme.secondaryText
                                        }
                                    }
                                    ThemedTextField {
                                        objectName: "expiryField"
                                        Layout.preferredWidth: 130
                                        placeholder: "YYYY-MM-DD"
                                        monospaced: true
                                        text: form.expirationDate
                                        Accessible.name: qsTr("Expiry date")
                                        onTextEdited: form.expirationDate = text
                                    }
                                }
                            }
                            // The status row comes and goes with expiry tracking and
                            // the rotation reminder, as the expiry row does.
                            RevealArea {
                                objectName: "permissionReveal"
                                shown: form.showsPermissionRow
                                Rectangle { width: parent.width; height: 1; color: AppTheme.border }
                                RowLayout {
                                    objectName: "permissionRow"
                                    x: 12
                                    width: parent.width - 24
                                    height: Math.max(50, implicitHeight + 16)
                                    spacing: 10
                                    SymbolIcon {
                                        Layout.preferredWidth: 18
                                        name: form.permissionLook.symbol
                                        size: 12
                                        color: AppTheme[form.permissionLook.colorRole]
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 2
                                        Text {
                                            text: qsTr("Desktop notification status")
                                            font.pointSize: VelmoMetrics.points(11.5)
                                            font.weight: Font.DemiBold
                                            color: AppTheme.primaryText
                                        }
                                        Text {
                                            Layout.fillWidth: true
                                            text: form.permissionLook.text
                                            wrapMode: Text.Wrap
                                            font.pointSize: VelmoMetrics.points(10.5)
                                            color: form.permissionLook.colorRole === "warning" ? AppTheme.warning
                                                                                               : AppTheme.secondaryText
                                        }
                                    }
                                }
                            }
                        }
                    }

                    SecretEditorSection {
                        title: qsTr("Context")
                        symbol: "text.alignleft"
                        Column {
                            width: parent.width
                            padding: 12
                            spacing: 12
                            RowLayout {
                                width: parent.width - 24
                                spacing: 12
                                SecretField {
                                    title: qsTr("Owner")
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    Layout.alignment: Qt.AlignTop
                                    ThemedTextField {
                                        id: ownerField
                                        width: parent.width
                                        placeholder: qsTr("You, platform, infra, client team")
                                        text: form.owner
                                        onTextEdited: form.owner = text
                                    }
                                }
                                SecretField {
                                    title: qsTr("Billing / account")
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    Layout.alignment: Qt.AlignTop
                                    ThemedTextField {
                                        width: parent.width
                                        placeholder: qsTr("Personal, Acme prod, sandbox")
                                        text: form.billingLabel
                                        onTextEdited: form.billingLabel = text
                                    }
                                }
                            }
                            SecretField {
                                width: parent.width - 24
                                title: qsTr("Purpose")
                                ThemedTextField {
                                    width: parent.width
                                    placeholder: qsTr("Used for Claude Desktop research MCP")
                                    text: form.purpose
                                    onTextEdited: form.purpose = text
                                }
                            }
                            SecretField {
                                width: parent.width - 24
                                title: qsTr("Note")
                                ThemedTextField {
                                    width: parent.width
                                    placeholder: qsTr("Optional: production, personal account, staging…")
                                    text: form.note
                                    onTextEdited: form.note = text
                                }
                            }
                        }
                    }

                    SecretEditorSection {
                        title: qsTr("Access")
                        symbol: "laptopcomputer"
                        Column {
                            width: parent.width
                            SecretToggleRow {
                                title: qsTr("Available to all local clients")
                                detail: qsTr("Allow every supported local AI client to reference this key.")
                                systemImage: "laptopcomputer"
                                isOn: form.availableToAll
                                onToggled: on => form.availableToAll = on
                            }
                            // The client grid comes and goes with the switch.
                            RevealArea {
                                objectName: "clientGridReveal"
                                shown: !form.availableToAll
                                Rectangle { width: parent.width; height: 1; color: AppTheme.border }
                                Grid {
                                    objectName: "clientGrid"
                                    padding: 12
                                    columns: Math.max(1, Math.floor((parent.width - 24 + 8) / (160 + 8)))
                                    columnSpacing: 8
                                    rowSpacing: 8
                                    Repeater {
                                        model: form.clientNames
                                        ThemedCheckBox {
                                            required property string modelData
                                            objectName: "client-" + modelData
                                            width: 160
                                            checkedColor: AppTheme.accent
                                            uncheckedFill: AppTheme.inset
                                            text: modelData
                                            checked: form.selectedClients.indexOf(modelData) >= 0
                                            onToggled: form.setClientAllowed(modelData, checked)
                                        }
                                    }
                                }
                            }
                            Text {
                                objectName: "clientsHint"
                                visible: !form.availableToAll && form.selectedClients.length === 0
                                x: 12
                                width: parent.width - 24
                                bottomPadding: 12
                                text: qsTr("Tick at least one client, or make the key available to all.")
                                wrapMode: Text.Wrap
                                font.pointSize: VelmoMetrics.points(10.5)
                                color: AppTheme.secondaryText
                            }
                        }
                    }

                    SecretEditorSection {
                        visible: form.adding
                        title: qsTr("Next step")
                        symbol: "arrow.right.circle.fill"
                        Column {
                            width: parent.width
                            padding: 12
                            spacing: 7
                            SecretMenuField {
                                objectName: "followUpMenu"
                                readonly property var choices: SecretChoices.followUpOptions()
                                width: parent.width - 24
                                options: choices.map(choice => choice.value)
                                label: option => option
                                symbol: option => choices.find(choice => choice.value === option)?.symbol ?? "key.fill"
                                current: form.saveFollowUp
                                onActivated: option => form.saveFollowUp = option
                            }
                            Text {
                                width: parent.width - 24
                                text: form.followUpExplanation
                                wrapMode: Text.Wrap
                                font.pointSize: VelmoMetrics.points(10.5)
                                color: AppTheme.secondaryText
                            }
                        }
                    }
                }
            }

            Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: AppTheme.border }

            // Footer.
            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 68
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                spacing: 10
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 5
                    SymbolIcon {
                        name: "lock.fill"
                        size: 10
                        color: AppTheme.healthy
                    }
                    Text {
                        Layout.fillWidth: true
                        text: qsTr("Keyring protected. Raw values stay out of MCP/client configuration files.")
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        font.pixelSize: 10
                        color: AppTheme.healthy
                    }
                }
                Item { Layout.preferredWidth: 8 }
                GlassButton {
                    objectName: "cancelEditor"
                    text: qsTr("Cancel")
                    onClicked: sheet.close()
                }
                GlassButton {
                    objectName: "saveSecret"
                    prominent: true
                    enabled: form.canSave
                    text: form.saveButtonTitle
                    onClicked: editor.save()
                }
            }
        }
    }
}
