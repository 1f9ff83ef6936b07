import QtQuick
import QtQuick.Layouts
import Velmo

// The browse mode's inspector of the chosen catalog skill: its card, the
// download, update or installed state, a sync of the whole library, and
// its compatibility, tags, source and SKILL.md (as plain text, never
// rendered). Each skill that comes into it is checked for a newer version.
SkillInspectorFrame {
    id: inspector

    property var skill: null
    // How many skills the library holds: an empty one has nothing to sync.
    property int librarySize: 0
    readonly property bool shown: skill !== null && skill !== undefined
    property var expandedSections: ["Compatibility", "Tags", "Preview"]

    function isOpen(title) { return expandedSections.indexOf(title) >= 0 }
    function toggle(title) {
        const open = expandedSections.slice()
        const at = open.indexOf(title)
        if (at >= 0) open.splice(at, 1)
        else open.push(title)
        expandedSections = open
    }

    objectName: "marketplaceInspector"
    hasSkill: shown
    emptySymbolSize: 28
    emptyDetail: qsTr("Compatibility, source, tags, and SKILL.md preview appear here.")
    emptyDetailWidth: 240

    readonly property string shownID: shown ? skill.id : ""
    onShownIDChanged: if (shownID !== "") Store.checkMarketplaceSkillUpdate(shownID)
    Component.onCompleted: if (shownID !== "") Store.checkMarketplaceSkillUpdate(shownID)

    SkillSummaryCard {
        width: parent.width
        symbol: "square.and.arrow.down.fill"
        name: inspector.shown ? inspector.skill.name : ""
        summary: inspector.shown ? inspector.skill.summary : ""
        summaryLines: 4
        note: qsTr("Download once into Velmo, then sync to supported clients.")
    }

    RowLayout {
        width: parent.width
        spacing: 8
        GlassButton {
            objectName: inspector.shown && inspector.skill.action === "update" ? "inspectorUpdateSkill"
                                                                               : "inspectorDownloadSkill"
            visible: inspector.shown && inspector.skill.action !== "installed"
            prominent: true
            compact: true
            readonly property bool updates: inspector.shown && inspector.skill.action === "update"
            symbol: updates ? "arrow.triangle.2.circlepath" : "arrow.down.to.line.compact"
            text: updates ? qsTr("Update") : qsTr("Download")
            enabled: !Store.isWorkspaceBusy
            onClicked: updates ? Store.updateMarketplaceSkill(inspector.skill.id)
                               : Store.installMarketplaceSkill(inspector.skill.id)
        }
        StatusText {
            objectName: "inspectorInstalledState"
            visible: inspector.shown && inspector.skill.action === "installed"
            text: qsTr("Installed")
            color: AppTheme.healthy
        }
        GlassButton {
            objectName: "inspectorSyncSkills"
            compact: true
            symbol: "arrow.triangle.2.circlepath"
            text: qsTr("Sync Clients")
            enabled: !Store.isWorkspaceBusy && inspector.librarySize > 0
            onClicked: Store.syncSkillsToClients()
        }
        Item { Layout.fillWidth: true }
    }

    SkillInspectorGroup {
        width: parent.width
        title: "Compatibility"
        open: inspector.isOpen(title)
        onToggled: inspector.toggle(title)
        Repeater {
            model: inspector.shown ? inspector.skill.compatibility : []
            Item {
                id: entry
                required property var modelData
                readonly property var badge: SkillPresentation.compatibilityBadge(modelData.mode)
                width: parent.width
                implicitHeight: Math.max(44, texts.implicitHeight + 16)
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 11
                    anchors.rightMargin: 11
                    spacing: 10
                    // A word wider than the slot widens it rather than
                    // running into the client's name.
                    Item {
                        implicitWidth: Math.max(92, badgePill.implicitWidth)
                        implicitHeight: 22
                        SkillStatePill {
                            id: badgePill
                            word: entry.badge.word
                            tone: entry.badge.tone
                        }
                    }
                    ColumnLayout {
                        id: texts
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            Layout.fillWidth: true
                            text: entry.modelData.clientName
                            textFormat: Text.PlainText
                            font.pointSize: VelmoMetrics.points(11.8)
                            font.weight: Font.DemiBold
                            color: AppTheme.primaryText
                            elide: Text.ElideRight
                        }
                        Text {
                            Layout.fillWidth: true
                            text: entry.modelData.detail
                            textFormat: Text.PlainText
                            font.pointSize: VelmoMetrics.points(10.6)
                            color: AppTheme.secondaryText
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            maximumLineCount: 2
                        }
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
        width: parent.width
        title: "Tags"
        fillsWidth: false
        open: inspector.isOpen(title)
        onToggled: inspector.toggle(title)
        Item {
            readonly property var tags: inspector.shown ? inspector.skill.tags : []
            implicitWidth: tags.length === 0 ? 0 : chips.implicitWidth + 22
            implicitHeight: tags.length === 0 ? 0 : chips.implicitHeight + 22
            SkillTagChips {
                id: chips
                x: 11
                y: 11
                values: parent.tags
                availableWidth: inspector.width - 28 - 22
            }
        }
    }

    SkillInspectorGroup {
        width: parent.width
        title: "Source"
        open: inspector.isOpen(title)
        onToggled: inspector.toggle(title)
        SkillInspectorRow {
            label: qsTr("Catalog")
            value: inspector.shown ? inspector.skill.sourceName : ""
        }
        SkillInspectorRow {
            label: qsTr("Install")
            value: inspector.shown ? SkillPresentation.installSource(inspector.skill.installURL) : ""
        }
    }

    SkillInspectorGroup {
        width: parent.width
        title: "Preview"
        open: inspector.isOpen(title)
        onToggled: inspector.toggle(title)
        Item {
            width: parent.width
            implicitHeight: preview.text === "" ? 0 : preview.implicitHeight + 22
            TextEdit {
                id: preview
                objectName: "skillMarkdownPreview"
                x: 11
                y: 11
                width: parent.width - 22
                text: inspector.shown ? inspector.skill.skillMarkdown : ""
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font.family: SystemStyle.monospaceFamily
                font.pointSize: VelmoMetrics.points(10.8)
                color: AppTheme.primaryText
                selectionColor: Qt.rgba(AppTheme.interactive.r, AppTheme.interactive.g, AppTheme.interactive.b, 0.35)
                Accessible.name: qsTr("SKILL.md preview")
            }
        }
    }
}
