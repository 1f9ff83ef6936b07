import QtQuick
import QtQuick.Layouts
import Velmo

// The list pane of the installed mode: the mode row with the count, the
// search and the library's actions, then the link installer bar and the
// library's skills that pass the search.
ListScaffold {
    id: pane

    required property SkillsViewModel skillsModel

    objectName: "installedSkillsPane"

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
                Layout.fillWidth: true
                Layout.minimumWidth: 12
            }
            SkillsCountLabel {
                objectName: "installedCount"
                text: pane.skillsModel.installedCountLabel
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            SearchField {
                objectName: "installedSearch"
                Layout.fillWidth: true
                Layout.minimumWidth: 160
                placeholder: qsTr("Search installed skills")
                text: pane.skillsModel.searchText
                onTextChanged: pane.skillsModel.searchText = text
            }
            ChromaticOrbitLoader {
                visible: Store.isWorkspaceBusy
                size: 16
            }
            GlassButton {
                objectName: "importInstalledSkills"
                compact: true
                symbol: "square.and.arrow.down"
                text: qsTr("Import Installed")
                enabled: !Store.isWorkspaceBusy
                onClicked: Store.importInstalledSkills()
            }
            GlassButton {
                objectName: "syncSkills"
                compact: true
                prominent: true
                symbol: "arrow.triangle.2.circlepath"
                text: qsTr("Sync Clients")
                enabled: !Store.isWorkspaceBusy && pane.skillsModel.librarySize > 0
                onClicked: Store.syncSkillsToClients()
            }
        }
    }

    Column {
        width: parent.width
        spacing: 10

        SkillURLInstallerBar {
            objectName: "skillURLBar"
            width: parent.width
            status: Store.skillURLInstallStatus
            busy: Store.isWorkspaceBusy
            Component.onCompleted: urlText = pane.skillsModel.skillURLText
            onUrlTextChanged: pane.skillsModel.skillURLText = urlText
            // Untrimmed: the store trims the link and refuses an empty one.
            onInstall: Store.installSkill(pane.skillsModel.skillURLText)
        }
        EmptyState {
            objectName: "installedEmptyState"
            visible: pane.skillsModel.installedRows.length === 0
            width: parent.width
            symbol: "tray"
            title: qsTr("No canonical skills yet")
            detail: qsTr("Import installed skills or browse MCP Market-compatible skills to start your central repo at ~/.corvane/skills.")
            GlassButton {
                objectName: "emptyImportInstalled"
                symbol: "square.and.arrow.down"
                text: qsTr("Import Installed")
                enabled: !Store.isWorkspaceBusy
                onClicked: Store.importInstalledSkills()
            }
            GlassButton {
                objectName: "browseSkills"
                prominent: true
                symbol: "magnifyingglass"
                text: qsTr("Browse Skills")
                onClicked: pane.skillsModel.mode = SkillsViewModel.Browse
            }
        }
        GlassList {
            objectName: "installedSkillList"
            visible: pane.skillsModel.installedRows.length > 0
            width: parent.width
            Repeater {
                id: skillRows
                model: pane.skillsModel.installedRows
                Column {
                    id: entry
                    required property var modelData
                    required property int index
                    width: parent.width
                    InstalledSkillRow {
                        width: parent.width
                        keyboardFocused: listKeys.focused
                        skill: entry.modelData
                        selected: Store.selectedSkill !== null && Store.selectedSkill !== undefined
                                  && Store.selectedSkill.id === entry.modelData.id
                        onSelect: Store.selectedSkillID = entry.modelData.id
                        onRemove: PageSheets.present(PageSheets.SkillRemoval,
                                                     { skillID: entry.modelData.id, name: entry.modelData.name })
                    }
                    Rectangle {
                        visible: entry.index + 1 < pane.skillsModel.installedRows.length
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
        objectName: "installedSkillListKeyboard"
        count: pane.skillsModel.installedRows.length
        currentIndex: {
            const selected = Store.selectedSkill ? Store.selectedSkill.id : ""
            return pane.skillsModel.installedRows.findIndex(skill => skill.id === selected)
        }
        view: pane
        rowAt: index => skillRows.itemAt(index)
        pageRows: Math.max(1, Math.floor(pane.height / 61))
        accessibleName: qsTr("Installed skills")
        onSelectRequested: index => Store.selectedSkillID = pane.skillsModel.installedRows[index].id
        // A library row's one button removes the skill: Return opens its
        // details instead.
        onActivated: index => {
            Store.selectedSkillID = pane.skillsModel.installedRows[index].id
            Store.showInspector = true
        }
    }
}
