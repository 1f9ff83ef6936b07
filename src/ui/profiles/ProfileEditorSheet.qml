import QtQuick
import QtQuick.Controls.Basic as Basic
import Velmo

// The work-mode editor's body: a name, an optional summary and the managed
// servers to include, then Cancel, Save for Later (new work modes only)
// and the primary save. Its starting values come from the store once.
Column {
    id: sheet

    // Closes the sheet, whichever button asked.
    signal closeRequested()

    objectName: "profileEditor"
    spacing: 16

    ProfileEditorViewModel {
        id: editor
        objectName: "profileEditorViewModel"
        store: Store
    }

    // The sheet's heading, and its Return while the primary save may run.
    readonly property string title: editor.isEditing ? qsTr("Edit Work Mode") : qsTr("Create a Work Mode")
    readonly property bool canSave: editor.canSave
    function savePrimary() {
        if (!editor.canSave) return
        editor.savePrimary()
        sheet.closeRequested()
    }

    Column {
        width: sheet.width
        spacing: 4
        Text {
            objectName: "editorTitle"
            text: sheet.title
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: AppTheme.primaryText
        }
        Text {
            width: parent.width
            text: qsTr("Choose the MCP servers for this task. Activating a work mode enables its servers and disables the rest.")
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(11.5)
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
        }
    }

    Column {
        width: sheet.width
        spacing: 6
        Text {
            text: qsTr("Name")
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: AppTheme.secondaryText
        }
        ThemedTextField {
            objectName: "profileNameField"
            width: parent.width
            placeholder: qsTr("Coding")
            text: editor.name
            Accessible.name: qsTr("Name")
            onTextEdited: editor.name = text
            Component.onCompleted: forceActiveFocus()
        }
    }
    Column {
        width: sheet.width
        spacing: 6
        Text {
            text: qsTr("Summary (optional)")
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: AppTheme.secondaryText
        }
        ThemedTextField {
            objectName: "profileSummaryField"
            width: parent.width
            placeholder: qsTr("GitHub, local files, and database tools")
            text: editor.summary
            Accessible.name: qsTr("Summary")
            onTextEdited: editor.summary = text
        }
    }

    Column {
        width: sheet.width
        spacing: 6
        Item {
            width: parent.width
            height: Math.max(header.implicitHeight, toggleAll.implicitHeight)
            Text {
                id: header
                objectName: "serversHeader"
                anchors.verticalCenter: parent.verticalCenter
                text: editor.serversHeader
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: AppTheme.secondaryText
            }
            ProfileTextButton {
                id: toggleAll
                objectName: "toggleAllServers"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: editor.selectsNone ? qsTr("Select None") : qsTr("Select All")
                labelSize: 11
                weight: Font.Medium
                onClicked: editor.toggleAll()
            }
        }
        Rectangle {
            width: parent.width
            height: 190
            radius: 10
            color: AppTheme.inset
            border.width: 1
            border.color: AppTheme.border
            clip: true

            Basic.ScrollView {
                anchors.fill: parent
                anchors.margins: 1
                contentWidth: availableWidth
                Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AsNeeded
                Column {
                    width: parent.width
                    Repeater {
                        model: editor.serverRows
                        delegate: Item {
                            id: serverRow
                            required property var modelData
                            required property int index
                            objectName: "editorServer-" + modelData.name
                            width: parent.width
                            height: 40
                            ThemedCheckBox {
                                objectName: "serverCheck"
                                x: 12
                                width: parent.width - 24
                                anchors.verticalCenter: parent.verticalCenter
                                title: serverRow.modelData.name
                                checked: serverRow.modelData.checked
                                onToggled: editor.setServerSelected(serverRow.modelData.name, checked)
                                Column {
                                    spacing: 1
                                    Text {
                                        text: serverRow.modelData.name
                                        textFormat: Text.PlainText
                                        font.pixelSize: 12
                                        font.weight: Font.DemiBold
                                        color: AppTheme.primaryText
                                    }
                                    Text {
                                        text: serverRow.modelData.detail
                                        textFormat: Text.PlainText
                                        font.pixelSize: 10
                                        color: AppTheme.secondaryText
                                    }
                                }
                            }
                            Rectangle {
                                visible: serverRow.index < editor.serverRows.length - 1
                                anchors.bottom: parent.bottom
                                width: parent.width
                                height: 1
                                color: AppTheme.hairline
                            }
                        }
                    }
                    Text {
                        objectName: "noManagedServers"
                        visible: editor.serverRows.length === 0
                        width: parent.width
                        padding: 14
                        text: qsTr("No managed MCP servers yet. Connect a client or add an MCP server first.")
                        textFormat: Text.PlainText
                        font.pointSize: VelmoMetrics.points(11.5)
                        color: AppTheme.secondaryText
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }

    Row {
        objectName: "nameError"
        visible: editor.showsNameError
        spacing: 5
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "xmark.octagon.fill"
            size: 10.5
            color: SystemStyle.systemRed
        }
        Text {
            text: editor.nameError
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(10.5)
            color: SystemStyle.systemRed
        }
    }

    Row {
        anchors.right: parent.right
        spacing: 8
        GlassButton {
            objectName: "cancelProfileEditor"
            compact: true
            text: qsTr("Cancel")
            onClicked: sheet.closeRequested()
        }
        GlassButton {
            objectName: "saveProfileForLater"
            visible: !editor.isEditing
            compact: true
            enabled: editor.canSave
            text: qsTr("Save for Later")
            onClicked: {
                editor.saveForLater()
                sheet.closeRequested()
            }
        }
        GlassButton {
            objectName: "saveProfile"
            prominent: true
            compact: true
            enabled: editor.canSave
            text: editor.isEditing ? qsTr("Save Changes") : qsTr("Create & Activate")
            onClicked: sheet.savePrimary()
        }
    }
}
