import QtQuick
import QtQuick.Layouts
import Velmo

// The prompts page: the library's rows under the search text, and the
// selected prompt's inspector while the inspector is shown.
InspectorSplitView {
    id: page
    objectName: "page-Prompts"

    // A toggled inspector shows while the store says so, over the list
    // when it has no room beside it.
    inspectorShown: Store.showInspector === true
    inspectorOverlaid: PageLayoutViewModel.inspectorOverlaid
    listMinimumWidth: 560
    inspectorMinimumWidth: 330
    inspectorIdealWidth: 380
    inspectorMaximumWidth: 430

    list: ListScaffold {
        id: scaffold

        controls: [
            Text {
                objectName: "promptCount"
                text: PromptsViewModel.countText(promptList.count)
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(11.5)
                font.weight: Font.Medium
                color: AppTheme.tertiaryText
            },
            Item { Layout.fillWidth: true },
            Row {
                spacing: 5
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "keyboard"
                    size: 11
                    color: AppTheme.tertiaryText
                }
                Text {
                    text: qsTr("Hotkey-ready repository")
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: AppTheme.tertiaryText
                }
            },
            GlassIconButton {
                objectName: "importPrompts"
                systemImage: "square.and.arrow.down"
                help: qsTr("Import prompts")
                compact: true
                onClicked: Store.importPromptLibrary()
            },
            GlassIconButton {
                objectName: "addPrompt"
                systemImage: "plus"
                help: qsTr("Add prompt")
                prominent: true
                compact: true
                onClicked: Store.beginNewPrompt()
            }
        ]

        Column {
            objectName: "promptsEmptyState"
            visible: promptList.count === 0
            width: parent.width
            height: Math.max(320, implicitHeight)
            topPadding: 90
            spacing: 12
            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "text.bubble"
                size: 28
                color: AppTheme.secondaryText
            }
            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 4
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("No prompts found")
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: AppTheme.primaryText
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(360, implicitWidth)
                    text: qsTr("Save reusable prompts with variables, tags, variants, and client availability.")
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: 11
                    color: AppTheme.secondaryText
                }
            }
            GlassButton {
                objectName: "emptyAddPrompt"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Add Prompt")
                prominent: true
                onClicked: Store.beginNewPrompt()
            }
        }

        GlassList {
            visible: promptList.count > 0
            width: parent.width
            Repeater {
                id: promptList
                objectName: "promptRows"
                model: Store.filteredPrompts
                delegate: PromptRow {
                    required property int index
                    width: parent ? parent.width : 0
                    lastRow: index === promptList.count - 1
                    selectedID: Store.selectedPrompt ? Store.selectedPrompt.id : ""
                    keyboardFocused: listKeys.focused
                }
            }
        }
        ListKeyboard {
            id: listKeys
            objectName: "promptListKeyboard"
            count: promptList.count
            currentIndex: {
                const selected = Store.selectedPrompt ? Store.selectedPrompt.id : ""
                for (let index = 0; index < promptList.count; ++index) {
                    const row = promptList.itemAt(index)
                    if (row && row.promptID === selected) return index
                }
                return -1
            }
            view: scaffold
            rowAt: index => promptList.itemAt(index)
            accessibleName: qsTr("Prompts")
            onSelectRequested: index => promptList.itemAt(index).select()
            onActivated: index => promptList.itemAt(index).copy()
        }
    }

    inspector: PromptInspector {
        prompt: Store.selectedPrompt
    }
}
