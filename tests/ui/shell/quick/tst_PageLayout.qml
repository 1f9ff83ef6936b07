import QtQuick
import QtTest
import Velmo

// The window never resizes itself for a page: at 960 × 640 every page fits
// by its inspector yielding, which Ctrl+I still brings back over the list's
// trailing edge, and which comes back beside the list once there is room.
Item {
    id: container

    Component {
        id: windowComponent
        MainWindow {
            width: 960
            height: 640
        }
    }

    Component {
        id: pageLayoutComponent
        PageLayout {
            window: PageLayoutViewModel
        }
    }

    TestCase {
        name: "PageLayout"
        when: windowShown

        property var window

        function init() {
            fixture.reset()
            fixture.observeMenuCommands()
            fixture.setServers([{ name: "github" }, { name: "postgres" }])
            window = createTemporaryObject(windowComponent, container)
            window.show()
            window.requestActivate()
            tryCompare(window, "active", true)
        }

        // The pane of the page on screen.
        function pane(name) {
            return findChild(window.contentItem, name)
        }
        function showPage(section) {
            Store.selection = section
            tryVerify(() => findChild(window.contentItem, "page-" + SidebarViewModel.sectionTitle(section)) !== null
                      && findChild(window.contentItem, "toolbarTitle").text === WorkbenchToolbarViewModel.title(section))
        }

        function test_switchingPagesNeverResizesTheWindow() {
            compare(window.minimumWidth, 960)
            compare(window.minimumHeight, 640)
            for (const section of [Section.Servers, Section.Clients, Section.Skills, Section.Prompts,
                                   Section.Secrets, Section.Overview, Section.Profiles, Section.Servers]) {
                showPage(section)
                compare(window.width, 960, SidebarViewModel.sectionTitle(section))
                compare(window.minimumWidth, 960, SidebarViewModel.sectionTitle(section))
                const inspector = pane("inspectorPane")
                if (inspector && inspector.active)
                    verify(inspector.x + inspector.width <= pane("pageArea").width + 0.5, "the inspector stays inside")
            }
        }

        function test_theServersInspectorYieldsAndCtrlIBringsItBack() {
            showPage(Section.Servers)
            verify(!pane("inspectorPane").active, "no room beside the list at 960")
            compare(pane("listPane").width, pane("pageArea").width, "the list keeps the whole width")

            keyClick(Qt.Key_I, Qt.ControlModifier)
            tryCompare(pane("inspectorPane"), "active", true)
            compare(pane("inspectorPane").width, PageLayoutViewModel.inspectorMinimumWidth)
            compare(pane("inspectorPane").x + pane("inspectorPane").width, pane("pageArea").width,
                    "over the list's trailing edge")
            compare(pane("listPane").width, pane("pageArea").width)
            compare(window.width, 960)

            keyClick(Qt.Key_I, Qt.ControlModifier)
            tryCompare(pane("inspectorPane"), "active", false)
        }

        // A page built before its section is chosen, or still shown while
        // the next one builds, has the panes it has once shown.
        function test_aPagesOwnLayoutIsTheOneItHasWhenShown_data() {
            return [Section.Servers, Section.Clients, Section.Secrets, Section.Overview].map(
                section => ({ tag: SidebarViewModel.sectionTitle(section), section: section }))
        }
        function test_aPagesOwnLayoutIsTheOneItHasWhenShown(data) {
            window.width = 1400
            const layout = createTemporaryObject(pageLayoutComponent, container, { section: data.section })
            const shown = () => ["showsInspector", "inspectorOverlaid", "listMinimumWidth", "inspectorMinimumWidth",
                                 "inspectorIdealWidth", "inspectorMaximumWidth"].map(name => layout[name])
            showPage(Section.Profiles)
            const ahead = shown()
            showPage(data.section)
            compare(ahead, shown(), "built ahead")
            compare(shown(), [PageLayoutViewModel.showsInspector, PageLayoutViewModel.inspectorOverlaid,
                              PageLayoutViewModel.listMinimumWidth, PageLayoutViewModel.inspectorMinimumWidth,
                              PageLayoutViewModel.inspectorIdealWidth, PageLayoutViewModel.inspectorMaximumWidth],
                    "as the window lays the shown page out")
            window.width = 960
            tryCompare(PageLayoutViewModel, "pageWidth", pane("pageArea").width)
            compare(shown()[0], PageLayoutViewModel.showsInspector, "it yields with the window's")
            compare(shown()[1], PageLayoutViewModel.inspectorOverlaid)
        }

        function test_theYieldedInspectorComesBackWithRoom() {
            showPage(Section.Servers)
            verify(!pane("inspectorPane").active)
            window.width = 1400
            tryCompare(pane("inspectorPane"), "active", true)
            verify(pane("listPane").width + pane("inspectorPane").width < pane("pageArea").width, "side by side")
            window.width = 960
            tryCompare(pane("inspectorPane"), "active", false)
        }
    }
}
