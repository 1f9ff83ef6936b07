import QtQuick
import QtQuick.Layouts
import Velmo

// The work-mode page: what work modes are, the active one's banner, the
// built-in templates (while nothing is searched), and the saved work modes
// under the page's search field, or the empty and no-results states.
ListScaffold {
    id: page

    objectName: "page-Profiles"

    property bool showsProfileHelp: false

    // Return on the keyboard's row: Activate, or on the active work mode,
    // whose button is the pill, its editor.
    function activateOrEdit(profile) {
        if (profile.isActive) profiles.edit(profile.id)
        else if (!profiles.busy) profiles.activate(profile.id)
    }

    // A template card's "Use template": the matcher for that template.
    function useTemplate(templateID) {
        PageSheets.present(PageSheets.TemplateMatcher, { templateID: templateID })
    }

    ProfilesViewModel {
        id: profiles
        objectName: "profilesViewModel"
        store: Store
    }

    controls: [
        Row {
            Layout.alignment: Qt.AlignVCenter
            spacing: 5
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "person.2"
                size: 11.5
                color: AppTheme.secondaryText
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Switch your AI toolset by task")
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(11.5)
                font.weight: Font.Medium
                color: AppTheme.secondaryText
            }
            GlassIconButton {
                id: helpButton
                objectName: "profileHelpButton"
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                systemImage: "info.circle"
                help: qsTr("How profiles work")
                background: Item {}
                onClicked: page.showsProfileHelp = !page.showsProfileHelp
                ProfileHelpPopover {
                    anchor: helpButton
                    presented: page.showsProfileHelp
                    onDismissed: page.showsProfileHelp = false
                }
            }
        },
        Item {
            Layout.fillWidth: true
        },
        GlassButton {
            objectName: "createWorkMode"
            Layout.alignment: Qt.AlignVCenter
            prominent: true
            compact: true
            symbol: "plus"
            text: qsTr("Create a Work Mode")
            onClicked: profiles.createWorkMode()
        }
    ]

    Column {
        width: parent.width
        spacing: 14

        // One banner per active work mode: another one replaces it, the
        // old sliding 5 points up as it fades out, the new one coming down
        // from there as it fades in.
        ContentSwap {
            id: nudge
            objectName: "nudgeSwap"
            visible: profiles.activeProfile !== null
            width: parent.width
            height: 28
            fills: true
            restScale: 1
            shiftsVertically: true
            enterShift: -5
            leaveShift: -5
            motion: VelmoMotion.inspector
            key: profiles.activeProfile ? profiles.activeProfile.id : ""
            sourceComponent: profiles.activeProfile ? nudgeBanner : null
        }
        Component {
            id: nudgeBanner
            ActiveProfileNudge {
                text: profiles.activeProfile ? profiles.activeProfile.text : ""
                onReviewRequested: profiles.reviewClients()
            }
        }

        Column {
            objectName: "templateStrip"
            visible: profiles.showsTemplates
            width: parent.width
            spacing: 8
            ProfileSectionLabel {
                title: "Start From a Template"
            }
            // Rows of four cards where 930 points fit, else of two, 12 apart
            // both ways; every card of a row as tall as the row's tallest
            // content, measured again whenever the width changes.
            Item {
                id: cardGrid
                objectName: "templateCards"
                readonly property int columns: profiles.templateColumns(width)
                readonly property real cardWidth: (width - (columns - 1) * 12) / columns
                readonly property var rowHeights: {
                    cardRepeater.itemChanges
                    const heights = []
                    for (let index = 0; index < cardRepeater.count; ++index) {
                        const card = cardRepeater.itemAt(index)
                        const row = Math.floor(index / columns)
                        heights[row] = Math.max(heights[row] ?? 0, card ? card.naturalHeight : 0)
                    }
                    return heights
                }
                function rowTop(row) {
                    let top = 0
                    for (let above = 0; above < row; ++above) top += rowHeights[above] + 12
                    return top
                }
                width: parent.width
                height: rowHeights.length > 0 ? rowTop(rowHeights.length - 1) + rowHeights[rowHeights.length - 1] : 0

                Repeater {
                    id: cardRepeater
                    // The page is built in the background, so a card comes
                    // after the count that announced it: what measures the
                    // cards follows their arrival.
                    property int itemChanges: 0
                    onItemAdded: ++itemChanges
                    onItemRemoved: ++itemChanges
                    model: profiles.templateCards
                    delegate: TemplateCard {
                        required property var modelData
                        required property int index
                        readonly property int row: Math.floor(index / cardGrid.columns)
                        template: modelData
                        x: (index % cardGrid.columns) * (cardGrid.cardWidth + 12)
                        y: cardGrid.rowTop(row)
                        width: cardGrid.cardWidth
                        height: cardGrid.rowHeights[row] ?? naturalHeight
                        onUseRequested: page.useTemplate(modelData.id)
                    }
                }
            }
        }

        ProfileSectionLabel {
            title: "Your Profiles"
        }

        // The list, the empty state and the no-results state (each placed
        // here, below) stand in one place: the list and the empty state
        // replace each other with a fade, the no-results state comes
        // without one.
        Item {
            id: listArea
            width: parent.width
            height: profiles.listState === "list" ? listBox.height
                  : profiles.listState === "empty" ? emptyBox.height : noResultsBox.height
        }

        FadeArea {
            id: listBox
            objectName: "profileListBox"
            parent: listArea
            shown: profiles.listState === "list"
            width: parent.width
            height: list.implicitHeight

            GlassList {
                id: list
                objectName: "profileList"
                width: parent.width

                RowStack {
                    id: rowRepeater
                    objectName: "profileRows"
                    width: parent.width
                    // Rows are built after their count (see the cards above).
                    property int itemChanges: 0
                    rows: profiles.rows
                    delegate: Column {
                        required property var row
                        required property int index
                        width: ListView.view.width
                        Component.onCompleted: ++rowRepeater.itemChanges
                        Component.onDestruction: ++rowRepeater.itemChanges
                        ProfileRow {
                            width: parent.width
                            profile: parent.row
                            viewModel: profiles
                            keyboardCurrent: rowKeys.focused && index === rowKeys.currentIndex
                        }
                        Rectangle {
                            visible: index < rowRepeater.count - 1
                            x: 64
                            width: parent.width - 64
                            height: 1
                            color: AppTheme.hairline
                        }
                    }
                }
            }

            // The work modes are one Tab stop; Return activates the row.
            ListKeyboard {
                id: rowKeys
                objectName: "profileListKeyboard"
                property int cursor: -1
                count: profiles.listState === "list" ? rowRepeater.count : 0
                currentIndex: cursor < count ? cursor : -1
                view: page
                rowAt: index => rowRepeater.itemAt(index)
                pageRows: Math.max(1, Math.floor(page.height / 62))
                accessibleName: qsTr("Work modes")
                onSelectRequested: index => cursor = index
                onActivated: index => page.activateOrEdit(profiles.rows[index])
            }

            // The one "Active" marker of the page, over the active row's
            // slot: it moves from row to row as the active work mode
            // changes, and fades in or out scaling from or to 0.94 when
            // there is no row to move from or to.
            StatusPill {
                id: activePill
                objectName: "activePill"
                readonly property int activeIndex: profiles.rows.findIndex(row => row.isActive)
                readonly property Item activeEntry: rowRepeater.itemChanges >= 0 && activeIndex >= 0
                    && rowRepeater.count > activeIndex ? rowRepeater.itemAtIndex(activeIndex) : null
                readonly property real entryY: activeEntry ? activeEntry.y + (62 - height) / 2 : NaN
                // It travels only from one work mode's row to another's; on
                // a row of its own it stands at once, however that row is
                // built and laid out.
                readonly property string activeID: activeIndex >= 0 ? profiles.rows[activeIndex].id : ""
                property string lastID
                property bool travels: false
                onActiveIDChanged: {
                    travels = lastID !== "" && activeID !== ""
                    lastID = activeID
                }
                onEntryYChanged: if (!isNaN(entryY)) y = entryY
                // Once there, it rides with its row as rows come and go.
                onYChanged: if (travels && y === entryY) travels = false
                Component.onCompleted: {
                    lastID = activeID
                    if (!isNaN(entryY)) y = entryY
                }
                opacity: activeEntry ? 1 : 0
                scale: activeEntry ? 1 : 0.94
                visible: opacity > 0
                Behavior on opacity { enabled: !VelmoMotion.reduceMotion; StandardAnimation {} }
                Behavior on scale { enabled: !VelmoMotion.reduceMotion; StandardAnimation {} }
                text: qsTr("Active")
                tint: AppTheme.healthy
                // The row's trailing edge: 14 of padding, the menu button and
                // 12 of spacing before the slot.
                x: list.width - 14 - 27 - 12 - width
                Behavior on y {
                    enabled: !VelmoMotion.reduceMotion && activePill.travels
                    InspectorAnimation {}
                }
            }
        }

        FadeArea {
            id: emptyBox
            objectName: "profilesEmptyState"
            parent: listArea
            shown: profiles.listState === "empty"
            width: parent.width
            height: Math.max(320, profilesEmptyStateContent.implicitHeight)
            Column {
                id: profilesEmptyStateContent
                anchors.centerIn: parent
                width: parent.width
                spacing: 8
                SymbolIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "person.2"
                    size: 26
                    color: AppTheme.tertiaryText
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Set up a focused toolset")
                    textFormat: Text.PlainText
                    font.pointSize: VelmoMetrics.points(13.5)
                    font.weight: Font.DemiBold
                    color: AppTheme.primaryText
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(400, parent.width)
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("A work mode decides which MCP servers your AI clients can use. Create one for coding, research, writing, or another repeated workflow.")
                    textFormat: Text.PlainText
                    font.pointSize: VelmoMetrics.points(11.5)
                    color: AppTheme.secondaryText
                    wrapMode: Text.Wrap
                }
                Item {
                    width: 1
                    height: 6
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 8
                    GlassButton {
                        objectName: "useCurrentSetup"
                        prominent: true
                        compact: true
                        enabled: profiles.enabledManagedServerCount > 0
                        text: qsTr("Use Current Setup")
                        onClicked: profiles.useCurrentSetup()
                    }
                    GlassButton {
                        objectName: "createCustomMode"
                        compact: true
                        text: qsTr("Create Custom Mode")
                        onClicked: profiles.createWorkMode()
                    }
                }
                Text {
                    objectName: "currentSetupHint"
                    visible: profiles.enabledManagedServerCount === 0
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Add or enable a managed MCP server to start from your current setup.")
                    textFormat: Text.PlainText
                    font.pointSize: VelmoMetrics.points(10.5)
                    color: AppTheme.tertiaryText
                }
            }
        }

        Item {
            id: noResultsBox
            objectName: "profilesNoResults"
            parent: listArea
            visible: profiles.listState === "noResults"
            width: parent.width
            height: Math.max(320, profilesNoResultsContent.implicitHeight)
            Column {
                id: profilesNoResultsContent
                anchors.centerIn: parent
                width: parent.width
                spacing: 8
                SymbolIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "magnifyingglass"
                    size: 24
                    color: AppTheme.tertiaryText
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("No matching profiles")
                    textFormat: Text.PlainText
                    font.pointSize: VelmoMetrics.points(13.5)
                    font.weight: Font.DemiBold
                    color: AppTheme.primaryText
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Try another name or description.")
                    textFormat: Text.PlainText
                    font.pointSize: VelmoMetrics.points(11.5)
                    color: AppTheme.secondaryText
                }
            }
        }
    }
}
