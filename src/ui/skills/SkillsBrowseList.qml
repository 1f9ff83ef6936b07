import QtQuick
import QtQuick.Layouts
import Velmo

// The list pane of the browse mode: the mode row with the catalog's error
// and count, the search and the refresh, then the ranked catalog.
ListScaffold {
    id: pane

    required property SkillsViewModel skillsModel
    readonly property string catalogError: Store.marketplaceSkillError ?? ""

    objectName: "browseSkillsPane"

    controls: ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 9
        Layout.bottomMargin: 9
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            SkillsModeSwitch {
                skillsModel: pane.skillsModel
            }
            Item {
                visible: pane.catalogError === ""
                Layout.fillWidth: true
                Layout.minimumWidth: 12
            }
            // A failed load takes the free width of the row, cut to one
            // line at its end; the whole text is its tooltip.
            Text {
                objectName: "marketplaceError"
                visible: pane.catalogError !== ""
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                text: pane.catalogError
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pointSize: VelmoMetrics.points(10.8)
                font.weight: Font.Medium
                color: AppTheme.warning
                HoverHandler { id: errorHover }
                HoverToolTip {
                    objectName: "marketplaceErrorToolTip"
                    shown: errorHover.hovered
                    text: pane.catalogError
                }
            }
            SkillsCountLabel {
                objectName: "marketplaceCount"
                text: pane.skillsModel.marketplaceCountLabel
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            SearchField {
                objectName: "marketplaceSearch"
                Layout.fillWidth: true
                Layout.minimumWidth: 160
                placeholder: qsTr("Search marketplace skills")
                text: pane.skillsModel.searchText
                onTextChanged: pane.skillsModel.searchText = text
            }
            ChromaticOrbitLoader {
                visible: Store.isLoadingMarketplaceSkills || Store.isWorkspaceBusy
                size: 16
            }
            GlassButton {
                objectName: "refreshMarketplace"
                compact: true
                symbol: "arrow.clockwise"
                text: qsTr("Refresh")
                enabled: !Store.isLoadingMarketplaceSkills
                onClicked: Store.refreshSkillMarketplace(true, true)
            }
        }
    }

    Column {
        width: parent.width

        EmptyState {
            objectName: "browseEmptyState"
            visible: pane.skillsModel.marketplaceRows.length === 0
            width: parent.width
            symbol: "magnifyingglass"
            title: qsTr("No marketplace skills found")
            detail: qsTr("Try GitHub, code review, product, MCP, release, Claude, Codex, or prompt-only.")
            detailWidth: 380
        }
        GlassList {
            objectName: "marketplaceSkillList"
            visible: pane.skillsModel.marketplaceRows.length > 0
            width: parent.width
            Repeater {
                id: skillRows
                model: pane.skillsModel.marketplaceRows
                Column {
                    id: entry
                    required property var modelData
                    required property int index
                    readonly property var chosen: pane.skillsModel.selectedMarketplaceSkill
                    width: parent.width
                    MarketplaceSkillRow {
                        width: parent.width
                        keyboardFocused: listKeys.focused
                        skill: entry.modelData
                        selected: entry.chosen !== null && entry.chosen !== undefined && entry.chosen.id === entry.modelData.id
                        onSelect: Store.selectedMarketplaceSkillID = entry.modelData.id
                        onDownload: pane.skillsModel.downloadMarketplaceSkill(entry.modelData.id)
                    }
                    Rectangle {
                        visible: entry.index + 1 < pane.skillsModel.marketplaceRows.length
                        x: 64
                        width: parent.width - 64
                        height: 1
                        color: AppTheme.hairline
                    }
                }
            }
        }
    }
    ListKeyboard {
        id: listKeys
        objectName: "marketplaceSkillListKeyboard"
        count: pane.skillsModel.marketplaceRows.length
        currentIndex: {
            const selected = pane.skillsModel.selectedMarketplaceSkill ? pane.skillsModel.selectedMarketplaceSkill.id : ""
            return pane.skillsModel.marketplaceRows.findIndex(skill => skill.id === selected)
        }
        view: pane
        rowAt: index => skillRows.itemAt(index)
        pageRows: Math.max(1, Math.floor(pane.height / 61))
        accessibleName: qsTr("Marketplace skills")
        onSelectRequested: index => Store.selectedMarketplaceSkillID = pane.skillsModel.marketplaceRows[index].id
        // Return downloads or updates the skill, as the row's button does.
        onActivated: index => {
            const skill = pane.skillsModel.marketplaceRows[index]
            Store.selectedMarketplaceSkillID = skill.id
            if (skill.action !== "installed") pane.skillsModel.downloadMarketplaceSkill(skill.id)
        }
    }
}
