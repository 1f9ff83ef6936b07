import QtQuick
import QtTest
import Velmo

// The window's one search text: the command bar's field edits it, the
// pages filter by it (the overview shows its search results), and a
// completed command empties it again. The toolbar takes no text of its own.
Item {
    id: container

    width: 1200
    height: 760

    Component {
        id: mainComponent
        Item {
            property alias main: main
            anchors.fill: parent
            LaunchSequence {
                id: launch
                Component.onCompleted: playIfNeeded(false, true)
            }
            MainInterface {
                id: main
                objectName: "main"
                launch: launch
                anchors.fill: parent
            }
        }
    }

    TestCase {
        name: "SharedSearch"
        when: windowShown

        property var main

        function init() {
            fixture.reset()
            Store.searchText = ""
            fixture.setSearchableWorkspace(3)
            fixture.setWorkModes([{ name: "Coding", summary: "", serverNames: [], isActive: true },
                                  { name: "Research", summary: "", serverNames: [] },
                                  { name: "Writing", summary: "", serverNames: [] }])
            main = createTemporaryObject(mainComponent, container).main
            verify(main)
        }

        // The page once it shows, under its own breadcrumb.
        function page(title) {
            tryCompare(findChild(main, "toolbarTitle"), "text", title)
            let found = null
            tryVerify(() => (found = findChild(main, "page-" + title)) !== null && found.visible)
            return found
        }
        function type(text) {
            for (const character of text) keyClick(character)
        }
        function bar() { return findChild(main, "commandBar") }
        function openBar() {
            keyClick(Qt.Key_K, Qt.ControlModifier)
            tryVerify(() => bar().field && bar().field.activeFocus)
        }
        // The items under `item` that take typed text.
        function textEntries(item) {
            let found = []
            for (let index = 0; index < item.children.length; ++index) {
                const child = item.children[index]
                if (child.visible && child.cursorPosition !== undefined) found.push(child)
                found = found.concat(textEntries(child))
            }
            return found
        }

        // What each page shows of its list, read the same way before and
        // after a search typed into the command bar.
        function test_theBarsTextFiltersThePageBehindIt_data() {
            return [
                { tag: "Overview", section: Section.Overview, query: "server 2",
                  shown: p => findChild(p, "overviewSearchResults").visible, after: true },
                { tag: "MCP Servers", section: Section.Servers, query: "server 2",
                  shown: p => findChild(p, "serverList").count, after: 1 },
                { tag: "MCP Clients", section: Section.Clients, query: "client 2",
                  shown: p => findChild(p, "clientCount").text, after: "1 client" },
                { tag: "API Keys", section: Section.Secrets, query: "key 2",
                  shown: p => findChild(p, "secretList").count, after: 1 },
                { tag: "Prompts", section: Section.Prompts, query: "prompt 2",
                  shown: p => findChild(p, "promptCount").text, after: "1 prompt" },
                { tag: "Hotkeys", section: Section.Hotkeys, query: "inspector",
                  shown: p => findChild(p, "shortcutCount").text, after: "1 shortcut" },
                { tag: "Profiles", section: Section.Profiles, query: "writ",
                  shown: p => findChild(p, "profilesViewModel").rows.length, after: 1 },
            ]
        }
        function test_theBarsTextFiltersThePageBehindIt(data) {
            Store.selection = data.section
            const shown = page(data.tag)
            const before = data.shown(shown)
            verify(before !== data.after, "the whole list first")
            compare(textEntries(findChild(main, "toolbar")), [], "the toolbar has no search field")

            openBar()
            compare(textEntries(bar()).length, 1, "the bar's field, found the same way")
            type(data.query)
            compare(Store.searchText, data.query)
            tryVerify(() => data.shown(shown) === data.after, 1000, "the page follows the bar: " + data.shown(shown))
            verify(bar().logic.shouldExpand)

            keyClick(Qt.Key_Escape)
            compare(Store.searchText, "")
            verify(!bar().logic.shouldExpand)
            tryVerify(() => data.shown(shown) === before, 1000, "the whole list again")
        }

        // Whatever page the command opens, or none, the search is over.
        function test_aCompletedCommandEmptiesTheSearchOfThePages() {
            Store.selection = Section.Prompts
            const prompts = page("Prompts")
            openBar()
            type("open prompts")
            tryCompare(findChild(prompts, "promptCount"), "text", "0 prompts")
            compare(findChild(bar().resultList.itemAtIndex(0), "resultTitle").text, "Open Prompts")
            keyClick(Qt.Key_Return)
            compare(Store.selection, Section.Prompts)
            compare(Store.searchText, "")
            verify(!bar().logic.shouldExpand)
            tryCompare(findChild(prompts, "promptCount"), "text", "3 prompts")
        }

        // A text set outside the bar (here the store's own) is the bar's
        // query as well: the bar opens on it and the overview lists its
        // matches; the sidebar ends both.
        function test_aSearchTextSetElsewhereOpensTheBarAndTheSidebarEndsIt() {
            const overview = page("Overview")
            Store.searchText = "git"
            tryVerify(() => bar().logic.shouldExpand)
            tryVerify(() => bar().field && bar().field.text === "git")
            tryVerify(() => findChild(overview, "overviewSearchResults").visible)
            mouseClick(findChild(main, "sidebarRow-Overview"))
            compare(Store.searchText, "")
            tryVerify(() => !bar().logic.shouldExpand)
            tryVerify(() => !findChild(overview, "overviewSearchResults").visible)
        }
    }
}
