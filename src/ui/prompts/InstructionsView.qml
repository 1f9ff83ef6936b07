import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Velmo

// The instructions page: the one canonical document in an editor, and each
// client's own instruction file with its status and actions. The review
// sheet opens through the store's target under review.
ListScaffold {
    id: page
    objectName: "page-Instructions"

    InstructionsViewModel {
        id: editor
        objectName: "instructionsEditor"
        store: Store
    }

    controls: [
        Row {
            spacing: 6
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow.triangle.branch"
                size: 11.5
                color: AppTheme.secondaryText
            }
            Text {
                text: qsTr("One document \u00B7 written to each client\u2019s native file after review")
                font.pointSize: VelmoMetrics.points(11.5)
                font.weight: Font.Medium
                color: AppTheme.secondaryText
            }
        },
        Item { Layout.fillWidth: true },
        Text {
            objectName: "unsavedChanges"
            visible: editor.hasUnsavedChanges
            text: qsTr("Unsaved changes")
            font.pixelSize: 11
            font.weight: Font.Medium
            color: AppTheme.warning
        },
        GlassButton {
            objectName: "saveInstructions"
            text: qsTr("Save")
            prominent: true
            compact: true
            enabled: editor.hasUnsavedChanges && Store.isInstructionsBusy !== true
            onClicked: editor.save()
        }
    ]

    Column {
        width: parent.width
        spacing: 14

        HintBanner {
            width: parent.width
            hintID: "instructions"
            symbol: "doc.text.fill"
            text: qsTr("Write your agent instructions once; Velmo writes them into each client's native file (CLAUDE.md, AGENTS.md, global_rules.md) after a review, with a backup first.")
        }

        SoftPanel {
            objectName: "instructionsEditorPanel"
            width: parent.width
            cornerRadius: 16
            implicitHeight: editorColumn.implicitHeight
            Column {
                id: editorColumn
                width: parent.width
                Item {
                    width: parent.width
                    height: 40
                    Row {
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "doc.text.fill"
                            size: 12.5
                            color: AppTheme.primaryText
                        }
                        Text {
                            text: qsTr("Canonical instructions")
                            font.pointSize: VelmoMetrics.points(12.5)
                            font.weight: Font.DemiBold
                            color: AppTheme.primaryText
                        }
                    }
                    Text {
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        text: "~/.corvane/instructions/global.md"
                        font.pixelSize: 10
                        font.family: SystemStyle.monospaceFamily
                        color: AppTheme.tertiaryText
                    }
                }
                Rectangle { width: parent.width; height: 1; color: AppTheme.hairline }
                Item {
                    width: parent.width
                    height: Math.min(300, Math.max(220, draftArea.contentHeight + 20))
                    Basic.ScrollView {
                        anchors.fill: parent
                        Basic.TextArea {
                            id: draftArea
                            objectName: "instructionsDraft"
                            padding: 10
                            text: editor.draft
                            onTextChanged: if (text !== editor.draft) editor.draft = text
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.Wrap
                            font.pixelSize: 12
                            font.family: SystemStyle.monospaceFamily
                            color: AppTheme.primaryText
                            selectionColor: Qt.rgba(AppTheme.interactive.r, AppTheme.interactive.g, AppTheme.interactive.b, 0.35)
                            background: null
                            Accessible.name: qsTr("Canonical instructions")
                        }
                    }
                    Column {
                        objectName: "starterOffer"
                        visible: editor.showsStarterOffer
                        x: 15
                        y: 18
                        width: Math.min(470, parent.width - 30)
                        spacing: 10
                        Text {
                            width: parent.width
                            text: qsTr("Start with an editable example for working style, code changes, and security. Nothing is written to a client until you review and apply it.")
                            wrapMode: Text.Wrap
                            font.pixelSize: 12
                            color: AppTheme.tertiaryText
                        }
                        GlassButton {
                            objectName: "useStarterTemplate"
                            text: qsTr("Use Starter Template")
                            prominent: true
                            compact: true
                            onClicked: editor.useStarterTemplate()
                        }
                    }
                }
            }
        }

        Column {
            width: parent.width
            spacing: 8
            Text {
                leftPadding: 4
                text: qsTr("CLIENT FILES")
                font.pixelSize: 9
                font.weight: Font.DemiBold
                font.letterSpacing: 0.7
                color: AppTheme.tertiaryText
            }
            GlassList {
                width: parent.width
                Repeater {
                    id: targets
                    model: Store.instructionTargetModel
                    delegate: InstructionTargetRow {
                        required property int index
                        width: parent ? parent.width : 0
                        hasCanonical: editor.hasCanonical
                        lastRow: index === targets.count - 1
                    }
                }
            }
            Row {
                leftPadding: 4
                spacing: 5
                width: parent.width
                SymbolIcon {
                    name: "info.circle"
                    size: 10.5
                    color: AppTheme.tertiaryText
                }
                Text {
                    width: parent.width - 24
                    text: qsTr("Cursor keeps global rules inside its app settings rather than a file, so it isn\u2019t synced here. Project-level files (CLAUDE.md, AGENTS.md in repos) come later.")
                    wrapMode: Text.Wrap
                    font.pointSize: VelmoMetrics.points(10.5)
                    color: AppTheme.tertiaryText
                }
            }
        }
    }
}
