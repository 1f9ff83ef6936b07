import QtQuick
import QtQuick.Controls.Basic as Basic
import Velmo

// The selected prompt's details: a summary card, its actions, and seven
// groups that open and close (which ones are open lasts while the pane
// shows, whichever prompt it shows).
Rectangle {
    id: inspector
    objectName: "promptInspector"

    property var prompt: null
    property var expandedGroups: PromptInspectorViewModel.initiallyExpandedGroups()
    readonly property var details: PromptInspectorViewModel.details(Store, prompt)
    readonly property bool hasPrompt: prompt !== null && prompt !== undefined && details.summary !== undefined

    color: SystemStyle.regularMaterial

    function isOpen(title) { return expandedGroups.indexOf(title) >= 0 }
    function toggle(title) {
        const open = expandedGroups.slice()
        const at = open.indexOf(title)
        if (at >= 0) open.splice(at, 1); else open.push(title)
        expandedGroups = open
    }

    Item {
        id: header
        width: parent.width
        height: 44
        Text {
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Prompt details")
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: AppTheme.primaryText
        }
        SymbolIcon {
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            name: "text.bubble.fill"
            size: 11
            color: AppTheme.secondaryText
        }
    }
    Rectangle {
        id: rule
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: AppTheme.border
    }

    Column {
        objectName: "promptInspectorEmpty"
        visible: !inspector.hasPrompt
        anchors.centerIn: parent
        spacing: 8
        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "text.bubble"
            size: 28
            color: AppTheme.secondaryText
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Select a prompt")
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: AppTheme.primaryText
        }
        Text {
            width: 240
            text: qsTr("Template, variables, tags, variants, and usage history appear here.")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: AppTheme.secondaryText
        }
    }

    Basic.ScrollView {
        id: scroller
        visible: inspector.hasPrompt
        anchors.top: rule.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: availableWidth
        contentHeight: content.implicitHeight + 14 + 92

        Column {
            id: content
            x: 14
            y: 14
            width: scroller.availableWidth - 28
            spacing: 14

            InsetPanel {
                objectName: "promptSummaryCard"
                width: parent.width
                cornerRadius: 12
                implicitHeight: card.implicitHeight + 28
                Column {
                    id: card
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 12
                    Row {
                        width: parent.width
                        spacing: 12
                        Rectangle {
                            width: 48
                            height: 48
                            radius: 12
                            color: AppTheme.fillHover
                            SymbolIcon {
                                anchors.centerIn: parent
                                name: inspector.prompt && inspector.prompt.favorite ? "star.fill" : "text.bubble.fill"
                                size: 20
                                color: inspector.prompt && inspector.prompt.favorite ? AppTheme.warning : AppTheme.accentBright
                            }
                        }
                        Column {
                            width: parent.width - 60
                            spacing: 4
                            Text {
                                objectName: "inspectorName"
                                width: parent.width
                                text: inspector.prompt ? inspector.prompt.name : ""
                                textFormat: Text.PlainText
                                // A name breaks between words, or is cut at its end.
                                wrapMode: Text.WordWrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font.pixelSize: 18
                                font.weight: Font.DemiBold
                                color: AppTheme.primaryText
                            }
                            Text {
                                width: parent.width
                                text: inspector.details.summary ?? ""
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 3
                                elide: Text.ElideRight
                                font.pointSize: VelmoMetrics.points(11.5)
                                font.weight: Font.Medium
                                color: AppTheme.secondaryText
                            }
                        }
                    }
                    Row {
                        width: parent.width
                        spacing: 6
                        SymbolIcon {
                            name: "keyboard"
                            size: 10.8
                            color: AppTheme.secondaryText
                        }
                        Text {
                            objectName: "inspectorHint"
                            width: parent.width - 20
                            text: inspector.details.hint ?? ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pointSize: VelmoMetrics.points(10.8)
                            font.weight: Font.Medium
                            color: AppTheme.secondaryText
                        }
                    }
                }
            }

            Row {
                objectName: "inspectorActions"
                spacing: 8
                GlassIconButton {
                    objectName: "inspectorCopy"
                    systemImage: "doc.on.doc"
                    help: qsTr("Copy prompt template")
                    prominent: true
                    onClicked: Store.copyPromptText(inspector.prompt.body, inspector.prompt.id, "", false)
                }
                GlassIconButton {
                    objectName: "inspectorFill"
                    visible: inspector.details.offersFill === true
                    systemImage: "text.badge.plus"
                    help: qsTr("Fill variables and copy")
                    onClicked: Store.beginUsingPrompt(inspector.prompt.id)
                }
                GlassIconButton {
                    objectName: "inspectorEdit"
                    systemImage: "pencil"
                    help: qsTr("Edit prompt")
                    onClicked: Store.beginEditingPrompt(inspector.prompt.id)
                }
                GlassIconButton {
                    systemImage: "plus.square.on.square"
                    help: qsTr("Duplicate prompt")
                    onClicked: Store.duplicatePrompt(inspector.prompt.id)
                }
                GlassIconButton {
                    systemImage: "square.and.arrow.up"
                    help: qsTr("Export prompt")
                    onClicked: Store.exportPrompt(inspector.prompt.id)
                }
                GlassIconButton {
                    objectName: "inspectorRemove"
                    systemImage: "trash"
                    help: qsTr("Remove prompt")
                    destructive: true
                    onClicked: Store.deletePrompt(inspector.prompt.id)
                }
            }

            PromptInspectorGroup {
                width: parent.width
                title: "Variables"
                expanded: inspector.isOpen(title)
                onToggled: inspector.toggle(title)
                Repeater {
                    model: inspector.details.variables ?? []
                    PromptInspectorRow {
                        required property var modelData
                        label: modelData.label
                        value: modelData.value
                        monospaced: true
                    }
                }
                EmptyGroupText {
                    visible: (inspector.details.variables ?? []).length === 0
                    text: qsTr("No variables. Add placeholders like {diff} or {goal}.")
                }
            }
            PromptInspectorGroup {
                width: parent.width
                title: "Tags"
                expanded: inspector.isOpen(title)
                onToggled: inspector.toggle(title)
                Item {
                    visible: inspector.prompt && inspector.prompt.tags.length > 0
                    width: parent.width
                    height: visible ? tagChips.implicitHeight + 22 : 0
                    FlowChips {
                        id: tagChips
                        x: 11
                        y: 11
                        width: parent.width - 22
                        values: inspector.prompt ? inspector.prompt.tags : []
                    }
                }
                EmptyGroupText {
                    visible: !inspector.prompt || inspector.prompt.tags.length === 0
                    text: qsTr("No tags yet.")
                }
            }
            PromptInspectorGroup {
                width: parent.width
                title: "Available to"
                expanded: inspector.isOpen(title)
                onToggled: inspector.toggle(title)
                Repeater {
                    model: inspector.details.availability ?? []
                    PromptInspectorRow {
                        required property var modelData
                        label: modelData.label
                        value: modelData.value
                    }
                }
            }
            PromptInspectorGroup {
                width: parent.width
                title: "Template"
                expanded: inspector.isOpen(title)
                onToggled: inspector.toggle(title)
                Item {
                    width: parent.width
                    height: template.implicitHeight + 22
                    TextEdit {
                        id: template
                        objectName: "inspectorTemplate"
                        readonly property bool empty: !inspector.prompt || inspector.prompt.body.length === 0
                        x: 11
                        y: 11
                        width: parent.width - 22
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        text: empty ? qsTr("No prompt body yet.") : inspector.prompt.body
                        font.pointSize: VelmoMetrics.points(11.2)
                        font.family: SystemStyle.monospaceFamily
                        color: empty ? AppTheme.secondaryText : AppTheme.primaryText
                    }
                }
            }
            PromptInspectorGroup {
                width: parent.width
                title: "Variants"
                expanded: inspector.isOpen(title)
                onToggled: inspector.toggle(title)
                Repeater {
                    model: inspector.prompt ? inspector.prompt.variants : []
                    Item {
                        required property var modelData
                        width: parent ? parent.width : 0
                        height: variantColumn.implicitHeight + 22
                        Column {
                            id: variantColumn
                            x: 11
                            y: 11
                            width: parent.width - 22
                            spacing: 4
                            Text {
                                text: modelData.clientName
                                textFormat: Text.PlainText
                                font.pointSize: VelmoMetrics.points(11.8)
                                font.weight: Font.DemiBold
                                color: AppTheme.primaryText
                            }
                            Text {
                                width: parent.width
                                text: modelData.body
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 4
                                elide: Text.ElideRight
                                font.pointSize: VelmoMetrics.points(10.8)
                                font.family: SystemStyle.monospaceFamily
                                color: AppTheme.secondaryText
                            }
                        }
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.border }
                    }
                }
                EmptyGroupText {
                    visible: !inspector.prompt || inspector.prompt.variants.length === 0
                    text: qsTr("No client-specific variants.")
                }
            }
            PromptInspectorGroup {
                width: parent.width
                title: "Usage"
                expanded: inspector.isOpen(title)
                onToggled: inspector.toggle(title)
                Repeater {
                    model: inspector.details.usage ?? []
                    PromptInspectorRow {
                        required property var modelData
                        label: modelData.label
                        value: modelData.value
                    }
                }
            }
            PromptInspectorGroup {
                width: parent.width
                title: "Versions"
                expanded: inspector.isOpen(title)
                onToggled: inspector.toggle(title)
                Repeater {
                    model: inspector.details.versions ?? []
                    Item {
                        required property var modelData
                        width: parent ? parent.width : 0
                        height: versionColumn.implicitHeight + 22
                        Column {
                            id: versionColumn
                            x: 11
                            y: 11
                            width: parent.width - 22
                            spacing: 3
                            Item {
                                width: parent.width
                                height: versionLabel.implicitHeight
                                Text {
                                    id: versionLabel
                                    text: modelData.label
                                    textFormat: Text.PlainText
                                    font.pointSize: VelmoMetrics.points(11.8)
                                    font.weight: Font.DemiBold
                                    color: AppTheme.primaryText
                                }
                                Text {
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: modelData.date
                                    textFormat: Text.PlainText
                                    font.pointSize: VelmoMetrics.points(10.3)
                                    font.weight: Font.Medium
                                    color: AppTheme.tertiaryText
                                }
                            }
                            Text {
                                visible: modelData.note !== ""
                                width: parent.width
                                text: modelData.note
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pointSize: VelmoMetrics.points(10.8)
                                color: AppTheme.secondaryText
                            }
                        }
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.border }
                    }
                }
                EmptyGroupText {
                    visible: (inspector.details.versions ?? []).length === 0
                    text: qsTr("No saved versions yet.")
                }
            }
        }
    }

    component EmptyGroupText: Text {
        width: parent ? parent.width : 0
        padding: 11
        wrapMode: Text.Wrap
        font.pointSize: VelmoMetrics.points(11.5)
        color: AppTheme.secondaryText
    }
}
