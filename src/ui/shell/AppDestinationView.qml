import QtQuick
import Velmo

// The page of the selected section, one page per section. Each page is
// made anew whenever another section is chosen, so its own view state
// (filters, folds) starts over; choosing the section already shown keeps
// it. Only the overview is given the launch phase. Sections whose screen
// is not built yet show a placeholder page.
//
// The first page is made at once, with the window. Later pages are made
// in the background, a little each frame, while the page shown stays:
// building a page whole between two frames would stop the window for as
// long. The new page takes the old one's place once it is complete.
Item {
    id: destination

    // A Section case: the store's selection.
    required property int selection
    property int launchPhase: 4

    // Keyed by the Section case's number (a JavaScript object's keys are
    // texts, so `pages[selection]` finds Section.Servers under "1").
    readonly property var pages: ({
        [Section.Overview]: overviewPage,
        [Section.Servers]: serversPage,
        [Section.Clients]: clientsPage,
        [Section.Secrets]: secretsPage,
        [Section.Audit]: auditPage,
        [Section.Skills]: skillsPage,
        [Section.Prompts]: promptsPage,
        [Section.Hotkeys]: hotkeysPage,
        [Section.Instructions]: instructionsPage,
        [Section.Activity]: activityPage,
        [Section.Profiles]: profilesPage,
        [Section.Settings]: settingsPage
    })

    // The slot whose page shows; the other builds the next page.
    property Loader shown: firstSlot
    // The section of the page on screen, which the toolbar names.
    property int shownSection
    readonly property Loader building: shown === firstSlot ? secondSlot : firstSlot

    onSelectionChanged: {
        const page = pages[selection] ?? null
        // Back to the page still shown: the one being built is dropped.
        const staying = shown.sourceComponent === page
        building.sourceComponent = staying ? null : page
        if (staying) shownSection = selection
    }

    function pageBuilt(slot) {
        if (shown === slot) return
        shown.sourceComponent = null
        shown = slot
        shownSection = selection
        ViewLog.pageShown(selection)
    }

    Loader {
        id: firstSlot
        anchors.fill: parent
        visible: destination.shown === firstSlot
        onLoaded: destination.pageBuilt(firstSlot)
        Component.onCompleted: {
            sourceComponent = destination.pages[destination.selection] ?? null
            destination.shownSection = destination.selection
            ViewLog.pageShown(destination.selection)
            asynchronous = true
        }
    }
    Loader {
        id: secondSlot
        anchors.fill: parent
        asynchronous: true
        visible: destination.shown === secondSlot
        onLoaded: destination.pageBuilt(secondSlot)
    }

    Component { id: overviewPage; OverviewPage { launchPhase: destination.launchPhase } }
    Component { id: serversPage; ServersView { objectName: "page-" + SidebarViewModel.sectionTitle(Section.Servers) } }
    Component { id: clientsPage; ClientsView {} }
    Component { id: secretsPage; SecretsView {} }
    Component { id: auditPage; SecurityAuditPage {} }
    Component { id: skillsPage; SkillsView {} }
    Component { id: promptsPage; PromptsView {} }
    Component { id: hotkeysPage; HotkeysPage {} }
    Component { id: instructionsPage; InstructionsView {} }
    Component { id: activityPage; ActivityPage {} }
    Component { id: profilesPage; ProfilesView {} }
    Component { id: settingsPage; SettingsPage {} }
}
