import QtQuick
import QtTest
import Velmo

// Each page's own search field in the toolbar and the command bar's query,
// kept apart: typing into the field filters the page and never opens the
// bar; the bar's query filters the bar and leaves the page's list as it was.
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
        name: "PageSearch"
        when: windowShown

        property var main

        function init() {
            fixture.reset()
            Store.searchText = ""
            Store.commandQuery = ""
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

        // What each page shows of its list, read the same way before and
        // after a search.
        function test_eachPagesFieldFiltersItsPageAndTheBarsQueryDoesNot_data() {
            return [
                { tag: "Overview", section: Section.Overview, query: "server 2", placeholder: "Search the workspace",
                  shown: p => findChild(p, "overviewSearchResults").visible, after: true },
                { tag: "MCP Servers", section: Section.Servers, query: "server 2", placeholder: "Search servers and tools",
                  shown: p => findChild(p, "serverList").count, after: 1 },
                { tag: "MCP Clients", section: Section.Clients, query: "client 2", placeholder: "Search clients",
                  shown: p => findChild(p, "clientCount").text, after: "1 client" },
                { tag: "API Keys", section: Section.Secrets, query: "key 2", placeholder: "Search API keys",
                  shown: p => findChild(p, "secretList").count, after: 1 },
                { tag: "Prompts", section: Section.Prompts, query: "prompt 2", placeholder: "Search prompts",
                  shown: p => findChild(p, "promptCount").text, after: "1 prompt" },
                { tag: "Hotkeys", section: Section.Hotkeys, query: "inspector", placeholder: "Search shortcuts",
                  shown: p => findChild(p, "shortcutCount").text, after: "1 shortcut" },
                { tag: "Profiles", section: Section.Profiles, query: "writ", placeholder: "Search profiles",
                  shown: p => findChild(p, "profilesViewModel").rows.length, after: 1 },
            ]
        }
        function test_eachPagesFieldFiltersItsPageAndTheBarsQueryDoesNot(data) {
            Store.selection = data.section
            const shown = page(data.tag)
            const before = data.shown(shown)
            verify(before !== data.after, "the whole list first")
            const field = findChild(main, "pageSearchField")
            verify(field.visible)
            compare(field.placeholder, data.placeholder)

            mouseClick(field)
            type(data.query)
            compare(Store.searchText, data.query)
            tryVerify(() => data.shown(shown) === data.after, 1000, "the page follows its field: " + data.shown(shown))
            compare(Store.commandQuery, "", "the bar's query is its own")
            verify(!bar().logic.shouldExpand, "typing into the page's field never opens the bar")
            verify(findChild(field, "searchEntry").activeFocus, "the field keeps its keys")
            keyClick(Qt.Key_Backspace)
            compare(Store.searchText, data.query.slice(0, -1))
            findChild(field, "clearSearch").clicked()
            compare(Store.searchText, "")
            tryVerify(() => data.shown(shown) === before)

            keyClick(Qt.Key_K, Qt.ControlModifier)
            tryVerify(() => bar().field.activeFocus)
            type(data.query)
            compare(Store.commandQuery, data.query)
            verify(bar().logic.shouldExpand)
            compare(Store.searchText, "", "the bar's query leaves the page's search alone")
            compare(data.shown(shown), before, "and the page's list untouched")
            compare(findChild(field, "searchEntry").text, "", "nor its field")
            keyClick(Qt.Key_Escape)
            compare(Store.commandQuery, "")
            verify(!bar().logic.shouldExpand)
        }

        function test_pagesThatTheSearchDoesNotFilterHaveNoField_data() {
            return [
                { tag: "Security Audit", section: Section.Audit },
                { tag: "Skills", section: Section.Skills },
                { tag: "Instructions", section: Section.Instructions },
                { tag: "Activity", section: Section.Activity },
                { tag: "Settings", section: Section.Settings },
            ]
        }
        function test_pagesThatTheSearchDoesNotFilterHaveNoField(data) {
            Store.selection = data.section
            page(data.tag)
            verify(!findChild(main, "pageSearchField").visible)
        }

        // A page the bar opens starts unfiltered; the page already shown
        // keeps its search.
        function test_aPageTheBarOpensStartsUnfiltered() {
            Store.selection = Section.Prompts
            page("Prompts")
            Store.searchText = "prompt 2"
            Store.commandQuery = "open mcp servers"
            tryVerify(() => bar().logic.shouldExpand)
            bar().logic.runResult("section-MCP Servers")
            compare(Store.selection, Section.Servers)
            compare(Store.searchText, "")
            compare(Store.commandQuery, "")
        }
    }
}
