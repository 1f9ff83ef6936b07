import QtQuick
import Velmo

// The page of the selected section, one page per section. Each page is
// made anew whenever another section is chosen, so its own view state
// (filters, folds) starts over; choosing the section already shown keeps
// it. Only the overview is given the launch phase. Sections whose screen
// is not built yet show a placeholder page.
Loader {
    id: destination

    required property string selection
    property int launchPhase: 4

    readonly property var pages: ({
        "Overview": overviewPage,
        "MCP Servers": serversPage,
        "MCP Clients": clientsPage,
        "API Keys": secretsPage,
        "Security Audit": auditPage,
        "Skills": skillsPage,
        "Prompts": promptsPage,
        "Hotkeys": hotkeysPage,
        "Instructions": instructionsPage,
        "Activity": activityPage,
        "Profiles": profilesPage,
        "Settings": settingsPage
    })

    sourceComponent: pages[selection] ?? null

    component SectionPlaceholder: PlaceholderPage {
        required property string section
        objectName: "page-" + section
        title: section
        symbol: SidebarViewModel.sectionSymbol(section)
    }

    Component { id: overviewPage; SectionPlaceholder { section: "Overview" } }
    Component { id: serversPage; SectionPlaceholder { section: "MCP Servers" } }
    Component { id: clientsPage; SectionPlaceholder { section: "MCP Clients" } }
    Component { id: secretsPage; SectionPlaceholder { section: "API Keys" } }
    Component { id: auditPage; SectionPlaceholder { section: "Security Audit" } }
    Component { id: skillsPage; SectionPlaceholder { section: "Skills" } }
    Component { id: promptsPage; SectionPlaceholder { section: "Prompts" } }
    Component { id: hotkeysPage; SectionPlaceholder { section: "Hotkeys" } }
    Component { id: instructionsPage; SectionPlaceholder { section: "Instructions" } }
    Component { id: activityPage; SectionPlaceholder { section: "Activity" } }
    Component { id: profilesPage; SectionPlaceholder { section: "Profiles" } }
    Component { id: settingsPage; SectionPlaceholder { section: "Settings" } }
}
