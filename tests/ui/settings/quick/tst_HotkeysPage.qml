import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtTest
import Velmo

// The shortcuts page under the window's search text, and the global
// shortcut picker, which goes through the store.
Item {
    id: container

    width: 1000
    height: 1600

    Component {
        id: pageComponent
        HotkeysPage {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "HotkeysPage"
        when: windowShown

        property var page

        function init() {
            fixture.reset()
            page = createTemporaryObject(pageComponent, container)
            verify(page)
        }
        function item(name) {
            const found = findChild(page, name)
            verify(found, name)
            return found
        }

        function test_theSearchFiltersTheReference_data() {
            return [
                { tag: "blank", query: "   ", count: "15 shortcuts", groups: ["Ask Velmo", "Workspace Actions", "Prompt Library", "Sheets"] },
                { tag: "contextual", query: "contextual", count: "5 shortcuts", groups: ["Workspace Actions", "Prompt Library"] },
                { tag: "workspace", query: "workspace", count: "0 shortcuts", groups: [] },
                { tag: "inspector", query: "inspector", count: "1 shortcut", groups: ["Workspace Actions"] },
            ]
        }
        function test_theSearchFiltersTheReference(data) {
            Store.searchText = data.query
            compare(item("shortcutCount").text, data.count)
            verify(item("hotkeySummaryCard").visible)
            for (const title of ["Ask Velmo", "Workspace Actions", "Prompt Library", "Sheets"])
                compare(findChild(page, "hotkeyGroup-" + title) !== null, data.groups.indexOf(title) >= 0, title)
        }

        function test_choosingAGlobalShortcutGoesThroughTheStore() {
            const picker = item("globalShortcutPicker")
            compare(picker.selection.label, "Alt+Space")
            picker.activated(HotkeysViewModel.globalShortcutOptions[1])
            compare(Store.globalShortcutID, "control-space")
            compare(picker.selection.label, "Ctrl+Space")
            compare(item("globalShortcutStatus").text, Store.globalShortcutStatus)
        }

        function test_thePickerListsTheShortcutsWithDisabledLast() {
            const picker = item("globalShortcutPicker")
            const menu = findChild(picker, "menuFieldMenu")
            mouseClick(picker)
            tryCompare(menu, "opened", true)
            const titles = []
            for (let index = 0; index < menu.count; ++index) titles.push(menu.itemAt(index).text)
            compare(titles, ["Alt+Space", "Ctrl+Space", "Shift+Super+K", "Disabled"])
            menu.close()
        }

        function test_anUnknownStoredShortcutShowsTheDefault() {
            Store.globalShortcutID = "command-space"
            compare(item("globalShortcutPicker").selection.label, "Alt+Space")
        }
    }
}
