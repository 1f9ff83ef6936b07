import QtQuick
import QtTest
import Velmo

// The main interface by keyboard on the real store: Tab and Shift+Tab
// through the sidebar, the toolbar and the page, the focus ring for the
// keyboard only, Up and Down in the sidebar, and a short window whose
// sidebar scrolls to its badge.
Item {
    id: container

    width: 1200
    height: 760

    Component {
        id: mainComponent
        Item {
            property alias main: main
            LaunchSequence {
                id: launch
                Component.onCompleted: playIfNeeded(false, true)
            }
            MainInterface {
                id: main
                launch: launch
                width: parent.width
                height: parent.height
            }
        }
    }

    TestCase {
        name: "ShellKeyboard"
        when: windowShown

        readonly property var sections: ["Overview", "MCP Servers", "MCP Clients", "API Keys", "Security Audit",
            "Skills", "Prompts", "Instructions", "Hotkeys", "Activity", "Profiles", "Settings"]

        function init() {
            fixture.reset()
        }

        function makeMain(width, height) {
            const holder = createTemporaryObject(mainComponent, container, { width: width, height: height })
            verify(holder)
            waitForRendering(holder) // laid out, as before any key a user presses
            return holder.main
        }
        function focused() {
            return container.Window.activeFocusItem
        }
        function isInside(item, ancestor) {
            for (let at = item; at; at = at.parent)
                if (at === ancestor) return true
            return false
        }
        function ring(item) {
            return findChild(item, "focusRing")
        }
        // The rectangle of `item` in the sidebar's coordinates.
        function inSidebar(item, sidebar) {
            const point = item.mapToItem(sidebar, 0, 0)
            return Qt.rect(point.x, point.y, item.width, item.height)
        }

        function test_tabReachesEveryRowTheToolbarAndThePageAndShiftTabComesBack() {
            const main = makeMain(1200, 732)
            const firstRow = findChild(main, "sidebarRow-Overview")
            firstRow.forceActiveFocus(Qt.TabFocusReason)
            const reached = [firstRow]
            for (let press = 0; press < 30 && !isInside(focused(), findChild(main, "pageArea")); ++press) {
                keyClick(Qt.Key_Tab)
                reached.push(focused())
            }
            const names = reached.map(item => item.objectName)
            compare(names.slice(0, 12), sections.map(section => "sidebarRow-" + section), "the rows in order")
            for (const name of ["workModePill", "syncStateButton", "refreshButton"])
                verify(names.indexOf(name) > 11, name + " after the rows")
            verify(isInside(focused(), findChild(main, "pageArea")), "the page after the toolbar")
            verify(ring(focused()).visible, "the page shows that it has the focus")

            for (let back = reached.length - 2; back >= 0; --back) {
                keyClick(Qt.Key_Backtab)
                compare(focused(), reached[back], "Shift+Tab retraces " + names[back])
            }
        }

        function test_theFocusRingShowsForTheKeyboardOnly_data() {
            return [
                { tag: "sidebar row", name: "sidebarRow-MCP Clients" },
                { tag: "toolbar button", name: "refreshButton" },
                { tag: "toolbar capsule", name: "workModePill" },
            ]
        }
        function test_theFocusRingShowsForTheKeyboardOnly(data) {
            const main = makeMain(1200, 732)
            const control = findChild(main, data.name)
            control.forceActiveFocus(Qt.TabFocusReason)
            verify(ring(control).visible, "reached by Tab")
            control.focus = false
            mouseClick(control)
            if (data.name === "workModePill") keyClick(Qt.Key_Escape)
            tryVerify(() => control.activeFocus, 1000, "a click focuses it too (and closing its menu returns it)")
            verify(!ring(control).visible, "but draws no ring")
        }

        function test_upAndDownMoveTheSelection() {
            const main = makeMain(1200, 732)
            Store.searchText = "git"
            findChild(main, "sidebarRow-Security Audit").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Down)
            compare(Store.selection, Section.Skills, "across the group header")
            compare(Store.searchText, "", "as a click does")
            const skills = findChild(main, "sidebarRow-Skills")
            verify(skills.activeFocus)
            verify(ring(skills).visible, "the focus ring follows")
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            compare(Store.selection, Section.Secrets)
            findChild(main, "sidebarRow-Overview").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Up)
            compare(Store.selection, Section.Secrets, "nothing above the first row")
            verify(findChild(main, "sidebarRow-Overview").activeFocus)
        }

        // 640 less the menu bar: the shortest window.
        function test_aShortSidebarScrollsToItsWholeBadge() {
            const main = makeMain(960, 612)
            const sidebar = findChild(main, "sidebar")
            const scroller = findChild(sidebar, "sidebarScroller")
            const badge = findChild(sidebar, "localWorkspaceBadge")
            verify(scroller.interactive, "too short for every row and the badge")
            const rows = findChild(sidebar, "sidebarRow-Settings")
            verify(inSidebar(badge, sidebar).y + badge.height > sidebar.height, "the badge starts below the fold")
            mouseWheel(sidebar, 100, 300, 0, -2400)
            tryVerify(() => inSidebar(badge, sidebar).y + badge.height <= sidebar.height, 3000, "scrolled down")
            const shown = inSidebar(badge, sidebar)
            verify(shown.y >= 0 && shown.y + shown.height <= sidebar.height,
                   "the badge in full view: " + shown.y + " + " + shown.height + " in " + sidebar.height)
            verify(inSidebar(rows, sidebar).y + rows.height <= shown.y, "below the last row")
        }

        function test_aRowReachedByTheKeyboardIsScrolledIntoView() {
            const main = makeMain(960, 612)
            const sidebar = findChild(main, "sidebar")
            const settings = findChild(sidebar, "sidebarRow-Settings")
            findChild(sidebar, "sidebarRow-Profiles").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            verify(settings.activeFocus)
            const shown = inSidebar(settings, sidebar)
            verify(shown.y >= 0 && shown.y + shown.height <= sidebar.height,
                   "Settings in full view: " + shown.y + " + " + shown.height + " in " + sidebar.height)
        }

        function test_aTallSidebarDoesNotScroll() {
            const main = makeMain(1200, 900)
            const sidebar = findChild(main, "sidebar")
            verify(!findChild(sidebar, "sidebarScroller").interactive)
            const badge = findChild(sidebar, "localWorkspaceBadge")
            compare(inSidebar(badge, sidebar).y + badge.height, sidebar.height - 18, "at the foot")
        }
    }
}
