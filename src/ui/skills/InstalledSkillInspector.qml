import QtQuick
import QtQuick.Layouts
import Velmo

// The installed mode's inspector of the store's selected library skill:
// its card, a sync of the library and the reveal of its folder, and once
// the store has read the folder, where it is deployed, its instructions
// (as plain text, never rendered), files, front matter and location.
SkillInspectorFrame {
    id: inspector

    property var expandedSections: ["Deployed to", "Instructions", "Files", "Metadata"]

    function isOpen(title) { return expandedSections.indexOf(title) >= 0 }
    function toggle(title) {
        const open = expandedSections.slice()
        const at = open.indexOf(title)
        if (at >= 0) open.splice(at, 1)
        else open.push(title)
        expandedSections = open
    }

    InstalledSkillInspectorViewModel {
        id: detail
        objectName: "installedInspectorModel"
        store: Store
    }
    readonly property bool shown: detail.state !== InstalledSkillInspectorViewModel.NoSkill
    readonly property bool hasDetail: detail.state === InstalledSkillInspectorViewModel.Detail

    objectName: "installedInspector"
    hasSkill: shown
    emptyDetail: qsTr("Pick a skill to read what it does, which clients have it, and what files it ships.")

    SkillSummaryCard {
        width: parent.width
        symbol: "lightbulb.max.fill"
        name: inspector.shown ? detail.skill.name : ""
        summary: inspector.shown ? detail.skill.summary : ""
        summaryLines: 5
        note: inspector.shown ? detail.skill.scope : ""
    }

    RowLayout {
        width: parent.width
        spacing: 8
        GlassButton {
            objectName: "inspectorSyncSkills"
            prominent: true
            compact: true
            symbol: "arrow.triangle.2.circlepath"
            text: qsTr("Sync Clients")
            enabled: !Store.isWorkspaceBusy
            onClicked: Store.syncSkillsToClients()
        }
        GlassButton {
            objectName: "revealSkillFolder"
            visible: inspector.hasDetail
            compact: true
            symbol: "folder"
            text: qsTr("Reveal")
            onClicked: detail.reveal()
        }
        Item { Layout.fillWidth: true }
    }

    RowLayout {
        objectName: "readingSkill"
        visible: detail.state === InstalledSkillInspectorViewModel.Loading
        width: parent.width
        height: visible ? implicitHeight + 16 : 0
        spacing: 9
        ChromaticOrbitLoader {
            size: 15
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("Reading SKILL.md...")
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(11.5)
            color: AppTheme.secondaryText
        }
    }
    Text {
        objectName: "unreadableSkill"
        visible: detail.state === InstalledSkillInspectorViewModel.Unreadable
        width: parent.width
        text: qsTr("This skill's folder could not be read.")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pointSize: VelmoMetrics.points(11.5)
        color: AppTheme.secondaryText
    }

    SkillInspectorGroup {
        swapsChevron: true
        visible: inspector.hasDetail
        width: parent.width
        title: "Deployed to"
        open: inspector.isOpen(title)
        onToggled: inspector.toggle(title)
        Repeater {
            model: detail.deploymentRows
            Item {
                id: deployment
                required property var modelData
                objectName: "deployment-" + modelData.clientName
                width: parent.width
                implicitHeight: 44
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 11
                    anchors.rightMargin: 11
                    spacing: 10
                    // A word wider than the slot widens it rather than
                    // running into the client's name.
                    Item {
                        implicitWidth: Math.max(92, statePill.implicitWidth)
                        implicitHeight: 22
                        SkillStatePill {
                            id: statePill
                            objectName: "deploymentState"
                            word: deployment.modelData.word
                            tone: deployment.modelData.tone
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: deployment.modelData.clientName
                        textFormat: Text.PlainText
                        font.pointSize: VelmoMetrics.points(11.8)
                        font.weight: Font.DemiBold
                        color: AppTheme.primaryText
                        elide: Text.ElideRight
                    }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: AppTheme.border
                }
            }
        }
    }

    SkillInspectorGroup {
        swapsChevron: true
        visible: inspector.hasDetail
        width: parent.width
        title: "Instructions"
        open: inspector.isOpen(title)
        onToggled: inspector.toggle(title)
        Item {
            width: parent.width
            implicitHeight: instructions.implicitHeight + 22
            Column {
                id: instructions
                x: 11
                y: 11
                width: parent.width - 22
                spacing: 8
                TextEdit {
                    objectName: "skillInstructions"
                    width: parent.width
                    text: detail.instructions !== "" ? detail.instructions
                                                     : qsTr("This skill's SKILL.md has no instructions yet.")
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font.pointSize: VelmoMetrics.points(11.2)
                    color: detail.instructions !== "" ? AppTheme.primaryText : AppTheme.secondaryText
                    selectionColor: Qt.rgba(AppTheme.interactive.r, AppTheme.interactive.g, AppTheme.interactive.b, 0.35)
                    Accessible.name: qsTr("Instructions")
                }
                Text {
                    objectName: "instructionsCut"
                    visible: detail.instructionsTruncated
                    width: parent.width
                    text: qsTr("Showing the first part of SKILL.md. Reveal the folder to read it all.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pointSize: VelmoMetrics.points(10.6)
                    font.weight: Font.Medium
                    color: AppTheme.secondaryText
                }
            }
        }
    }

    SkillInspectorGroup {
        swapsChevron: true
        visible: inspector.hasDetail
        width: parent.width
        title: "Files"
        open: inspector.isOpen(title)
        onToggled: inspector.toggle(title)
        Text {
            visible: detail.fileRows.length === 0
            width: parent.width
            padding: 11
            text: qsTr("No files in this skill folder.")
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(11.2)
            color: AppTheme.secondaryText
        }
        Repeater {
            model: detail.fileRows
            SkillInspectorRow {
                required property var modelData
                label: modelData.label
                value: modelData.value
                monospaced: modelData.monospaced
            }
        }
    }

    SkillInspectorGroup {
        swapsChevron: true
        visible: inspector.hasDetail && detail.metadataRows.length > 0
        width: parent.width
        title: "Metadata"
        open: inspector.isOpen(title)
        onToggled: inspector.toggle(title)
        Repeater {
            model: detail.metadataRows
            SkillInspectorRow {
                required property var modelData
                label: modelData.label
                value: modelData.value
            }
        }
    }

    SkillInspectorGroup {
        swapsChevron: true
        visible: inspector.hasDetail
        width: parent.width
        title: "Location"
        open: inspector.isOpen(title)
        onToggled: inspector.toggle(title)
        SkillInspectorRow {
            objectName: "skillFolder"
            label: qsTr("Folder")
            value: detail.directoryPath
            monospaced: true
        }
        SkillInspectorRow {
            objectName: "skillInstalledAt"
            label: qsTr("Installed")
            value: detail.installedDate
        }
    }
}
