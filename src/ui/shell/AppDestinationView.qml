import QtQuick
import Velmo

// The page of the selected section, one page per section. Each page is
// made anew whenever another section is chosen, so its own view state
// (filters, folds) starts over; choosing the section already shown keeps
// it. Only the overview is given the launch phase.
//
// The first page is made at once, with the window, or, for a view built
// out of sight, as soon as it comes into view; built out of sight at
// setup's end, the view makes the page setup leads to (the clients page)
// in the background meanwhile, so that coming into view only shows it
// when that is the page chosen. Later pages are made
// in the background, a little each frame, while the page shown stays:
// building a page whole between two frames would stop the window for as
// long. The new page takes the old one's place once it is complete.
// Pages are loaded by their files, so a page's types load with the page,
// not with the window.
Item {
    id: destination

    // A Section case: the store's selection.
    required property int selection
    property int launchPhase: 4

    // Every section's page, keyed by the Section case's number (a
    // JavaScript object's keys are texts, so `pages[selection]` finds
    // Section.Servers under "1").
    readonly property var pages: ({
        [Section.Overview]: "../overview/OverviewPage.qml",
        [Section.Servers]: "../servers/ServersView.qml",
        [Section.Clients]: "../clients/ClientsView.qml",
        [Section.Secrets]: "../secrets/SecretsView.qml",
        [Section.Audit]: "../settings/SecurityAuditPage.qml",
        [Section.Skills]: "../skills/SkillsView.qml",
        [Section.Prompts]: "../prompts/PromptsView.qml",
        [Section.Hotkeys]: "../settings/HotkeysPage.qml",
        [Section.Instructions]: "../prompts/InstructionsView.qml",
        [Section.Activity]: "../overview/ActivityPage.qml",
        [Section.Profiles]: "../profiles/ProfilesView.qml",
        [Section.Settings]: "../settings/SettingsPage.qml"
    })
    function pageFile(section) {
        const file = pages[section]
        return file ? Qt.resolvedUrl(file) : ""
    }
    // What a page is given beside its file: only the overview follows the
    // launch phase.
    function pageProperties(section) {
        if (section === Section.Overview) return { launchPhase: Qt.binding(() => destination.launchPhase) }
        if (section === Section.Servers) return { objectName: "page-" + SidebarViewModel.sectionTitle(Section.Servers) }
        return {}
    }
    // Builds the page of `section` in `slot`. The page's types load first,
    // with the GUI thread waiting: types loaded off it while its scripts
    // run corrupt the engine's heap now and then (Qt 6.4). The slot then
    // only makes the page's objects.
    function load(slot, section) {
        slot.section = section
        const file = pageFile(section)
        if (file) Qt.createComponent(file)
        slot.setSource(file, pageProperties(section))
    }
    function empty(slot) {
        slot.section = -1
        slot.source = ""
    }

    // The slot whose page shows; the other builds the next page.
    property Loader shown: firstSlot
    // The section of the page on screen, which the toolbar names.
    property int shownSection
    readonly property Loader building: shown === firstSlot ? secondSlot : firstSlot

    // Whether a page has been shown: until then the first slot holds at
    // most the page built ahead.
    property bool showsPage: false

    // The first page, built whole: the window shows it in its next frame.
    // The page built ahead is kept when it is the one chosen.
    function loadFirstPage() {
        if (firstSlot.section !== selection)
            load(firstSlot, selection)
        // In an interface built in the background, or a page built ahead,
        // the load would go on there; turning the slot asynchronous and
        // back makes it whole.
        if (firstSlot.status === Loader.Loading) {
            firstSlot.asynchronous = true
            firstSlot.asynchronous = false
        }
        showsPage = true
        shownSection = selection
        ViewLog.pageShown(selection)
        firstSlot.asynchronous = true
    }
    onVisibleChanged: if (visible && !showsPage) loadFirstPage()

    // Built out of sight (ahead, at setup's end), it builds the clients
    // page, where setup's summary leads, a little each frame, and loads the
    // types of the servers page, the page most often chosen next, off the
    // GUI thread: choosing it then only makes its objects.
    property Component serversTypes: null
    Component.onCompleted: {
        if (visible) return
        firstSlot.asynchronous = true
        load(firstSlot, Section.Clients)
        serversTypes = Qt.createComponent(pageFile(Section.Servers), Component.Asynchronous)
    }

    onSelectionChanged: {
        // No page yet: the first page is built with the selection of the
        // moment the view completes or comes into view.
        if (!showsPage)
            return
        // Back to the page still shown: the one being built is dropped.
        const staying = shown.section === selection
        if (staying) {
            empty(building)
            shownSection = selection
        } else {
            load(building, selection)
        }
    }

    function pageBuilt(slot) {
        if (shown === slot) return
        empty(shown)
        shown = slot
        shownSection = selection
        ViewLog.pageShown(selection)
    }

    // A slot holds the page of its `section`, -1 while empty.
    component PageSlot: Loader {
        property int section: -1
        anchors.fill: parent
    }
    PageSlot {
        id: firstSlot
        visible: destination.shown === firstSlot
        onLoaded: destination.pageBuilt(firstSlot)
        Component.onCompleted: if (destination.visible) destination.loadFirstPage()
    }
    PageSlot {
        id: secondSlot
        asynchronous: true
        visible: destination.shown === secondSlot
        onLoaded: destination.pageBuilt(secondSlot)
    }
}
