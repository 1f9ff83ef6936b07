import QtQuick
import Velmo

// The page of the selected section, one page per section. Each page is
// made anew whenever another section is chosen, so its own view state
// (filters, folds) starts over; choosing the section already shown keeps
// it. Only the overview is given the launch phase. Sections whose screen
// is not built yet show a placeholder page.
Loader {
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

    sourceComponent: pages[selection] ?? null

    component SectionPlaceholder: PlaceholderPage {
        required property int section
        objectName: "page-" + title
        title: SidebarViewModel.sectionTitle(section)
        symbol: SidebarViewModel.sectionSymbol(section)
    }

    Component { id: overviewPage; SectionPlaceholder { section: Section.Overview } }
    Component { id: serversPage; SectionPlaceholder { section: Section.Servers } }
    Component { id: clientsPage; SectionPlaceholder { section: Section.Clients } }
    Component { id: secretsPage; SecretsView {} }
    Component { id: auditPage; SectionPlaceholder { section: Section.Audit } }
    Component { id: skillsPage; SectionPlaceholder { section: Section.Skills } }
    Component { id: promptsPage; SectionPlaceholder { section: Section.Prompts } }
    Component { id: hotkeysPage; SectionPlaceholder { section: Section.Hotkeys } }
    Component { id: instructionsPage; SectionPlaceholder { section: Section.Instructions } }
    Component { id: activityPage; SectionPlaceholder { section: Section.Activity } }
    Component { id: profilesPage; SectionPlaceholder { section: Section.Profiles } }
    Component { id: settingsPage; SectionPlaceholder { section: Section.Settings } }
}
