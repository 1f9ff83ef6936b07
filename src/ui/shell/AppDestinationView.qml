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
    onLoaded: ShellLog.pageShown(selection)

    component SectionPlaceholder: PlaceholderPage {
        required property int section
        objectName: "page-" + title
        title: SidebarViewModel.sectionTitle(section)
        symbol: SidebarViewModel.sectionSymbol(section)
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
