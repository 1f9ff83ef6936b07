import QtQuick
import QtTest
import Velmo

// The in-window main menu on the real target: the real menu table in the
// order of Linux applications, its enabling, the key equivalents with the
// menus closed, and the keyboard: F10, Alt with a title's letter, arrows.
Item {
    id: container

    width: 1200
    height: 600

    Component {
        id: barComponent
        AppMenuBar {
            width: container.width
        }
    }
    Component {
        id: emptyBarComponent
        AppMenuBar {
            width: container.width
            holdsItems: false
        }
    }

    TestCase {
        name: "AppMenuBar"
        when: windowShown

        property var bar

        function init() {
            fixture.reset()
            commands.takePosted()
            bar = createTemporaryObject(barComponent, container)
            verify(bar)
            waitForRendering(bar) // laid out and taking the pointer
        }

        function item(action) {
            for (let index = 0; index < bar.count; ++index) {
                const menu = bar.menuAt(index)
                for (let row = 0; row < menu.count; ++row)
                    if (menu.itemAt(row).objectName === "menuItem-" + action) return menu.itemAt(row)
            }
            return null
        }

        function title(index) {
            return findChild(bar, "menuTitle-" + ["File", "Edit", "View", "Help"][index])
        }
        function openedMenu() {
            for (let index = 0; index < bar.count; ++index)
                if (bar.menuAt(index).opened) return bar.menuAt(index).name
            return ""
        }

        function test_fileEditViewHelpInOrder() {
            compare(bar.count, 4)
            compare([0, 1, 2, 3].map(index => bar.menuAt(index).name), ["File", "Edit", "View", "Help"])
            compare([0, 1, 2, 3].map(index => bar.itemAt(index).Accessible.name), ["File", "Edit", "View", "Help"])
            compare(bar.menuAt(1).count, 12, "Edit ends with Settings after a separator")
            compare(bar.menuAt(0).itemAt(6).objectName, "menuItem-quit", "Quit closes File")
        }

        // Every item of the menu table, each in the menu where Linux users
        // look for it.
        function test_everyItemIsInItsMenu_data() {
            return [
                { tag: "File", menu: 0, actions: ["addServer", "addPrompt", "importPrompts", "exportPrompt", "quit"] },
                { tag: "Edit", menu: 1, actions: ["undo", "redo", "cut", "copy", "paste", "selectAll",
                                                   "duplicatePrompt", "copyPrompt", "openSettings"] },
                { tag: "View", menu: 2, actions: ["refreshConfigurations", "toggleInspector", "usePrompt"] },
                { tag: "Help", menu: 3, actions: ["openSupport", "openPrivacyPolicy", "checkForUpdates", "about"] },
            ]
        }
        function test_everyItemIsInItsMenu(data) {
            const menu = bar.menuAt(data.menu)
            const actions = []
            for (let row = 0; row < menu.count; ++row)
                if (menu.itemAt(row).objectName.startsWith("menuItem-"))
                    actions.push(menu.itemAt(row).objectName.slice("menuItem-".length))
            compare(actions, data.actions)
        }

        // The window's first frame shows the titles alone; the items come
        // once asked for, each once.
        function test_theItemsComeWhenAskedFor() {
            const empty = createTemporaryObject(emptyBarComponent, container)
            compare(empty.count, 4)
            compare([0, 1, 2, 3].map(index => empty.menuAt(index).count), [0, 0, 0, 0])
            compare(findChild(empty, "menuTitle-File").Accessible.name, "File")
            empty.holdsItems = true
            compare([0, 1, 2, 3].map(index => empty.menuAt(index).count),
                    [0, 1, 2, 3].map(index => bar.menuAt(index).count))
            empty.holdsItems = false
            empty.holdsItems = true
            compare(empty.menuAt(1).count, 12)
        }

        function test_aMenuIsOpaque_data() {
            return [0, 1, 2, 3].map(index => ({ tag: ["File", "Edit", "View", "Help"][index], index: index }))
        }
        function test_aMenuIsOpaque(data) {
            const menu = bar.menuAt(data.index)
            menu.open()
            tryCompare(menu, "opened", true)
            compare(menu.background.color.a, 1, "nothing of the window shows through the items")
            menu.close()
        }

        function test_escapeClosesTheMenuAndClearsItsTitle() {
            mouseClick(title(0))
            tryCompare(bar.menuAt(0), "opened", true)
            verify(Qt.colorEqual(findChild(title(0), "menuTitleHighlight").color, AppTheme.fillHover), "lit while open")
            keyClick(Qt.Key_Escape)
            tryCompare(bar.menuAt(0), "visible", false)
            verify(Qt.colorEqual(findChild(title(0), "menuTitleHighlight").color, "transparent"),
                   "the pointer still rests on the title, which is plain again")
        }

        function test_f10OpensFileWithItsFirstItem() {
            keyClick(Qt.Key_F10)
            tryCompare(bar.menuAt(0), "opened", true)
            compare(bar.menuAt(0).currentIndex, 0)
            verify(title(0).showsOpenMenu)
            keyClick(Qt.Key_Escape)
            tryCompare(bar.menuAt(0), "visible", false)
        }

        function test_altAndTheUnderlinedLetterOpenTheMenu_data() {
            return [
                { tag: "Alt+F", key: Qt.Key_F, menu: "File" },
                { tag: "Alt+E", key: Qt.Key_E, menu: "Edit" },
                { tag: "Alt+V", key: Qt.Key_V, menu: "View" },
                { tag: "Alt+H", key: Qt.Key_H, menu: "Help" },
            ]
        }
        function test_altAndTheUnderlinedLetterOpenTheMenu(data) {
            keyClick(data.key, Qt.AltModifier)
            tryCompare(this, "openedMenuName", data.menu)
            keyClick(Qt.Key_Escape)
            tryCompare(this, "openedMenuName", "")
        }
        readonly property string openedMenuName: bar ? openedMenu() : ""

        function test_theTitlesUnderlineTheirLetter() {
            compare(title(0).contentItem.text, "<u>F</u>ile")
        }

        function test_arrowsMoveInsideAMenuAndReturnRunsTheItem() {
            Store.selection = "Prompts"
            keyClick(Qt.Key_F10)
            tryCompare(bar.menuAt(0), "opened", true)
            keyClick(Qt.Key_Down)
            compare(bar.menuAt(0).itemAt(bar.menuAt(0).currentIndex).objectName, "menuItem-addPrompt",
                    "the separator is passed over")
            keyClick(Qt.Key_Return)
            tryCompare(bar.menuAt(0), "visible", false)
            compare(commands.takePosted(), ["Tidepost.AddPrompt"])
        }

        function test_closingTheMenusGivesTheFocusBack() {
            const field = textComponent.createObject(container)
            field.forceActiveFocus()
            keyClick(Qt.Key_F10)
            tryCompare(bar.menuAt(0), "opened", true)
            verify(!field.activeFocus)
            keyClick(Qt.Key_Escape)
            tryCompare(field, "activeFocus", true)
            field.destroy()
        }

        function test_itemsShowTheirLinuxKeys_data() {
            return [
                { tag: "settings", action: "openSettings", title: "Settings...", keys: "Ctrl+," },
                { tag: "new prompt", action: "addPrompt", title: "New Prompt...", keys: "Ctrl+Shift+N" },
                { tag: "use prompt", action: "usePrompt", title: "Use Selected Prompt", keys: "Ctrl+Return" },
                { tag: "privacy", action: "openPrivacyPolicy", title: "Privacy Policy", keys: "" },
            ]
        }
        function test_itemsShowTheirLinuxKeys(data) {
            const found = item(data.action)
            verify(found)
            compare(found.text, data.title)
            compare(found.shortcutText, data.keys)
        }

        function test_itemsFollowTheTargetsEnabling() {
            verify(!item("usePrompt").enabled, "no prompt to use")
            verify(!item("checkForUpdates").enabled, "no updater in a build without update settings")
            verify(!item("toggleInspector").enabled, "the overview has no inspector")
            Store.selection = Section.Servers
            verify(item("toggleInspector").enabled)
            verify(item("addServer").enabled)
            verify(item("about").enabled)
            verify(item("quit").enabled)
            verify(!item("paste").enabled, "nothing to paste into without a focused text")
        }

        function test_keyEquivalentsWorkWithTheMenusClosed() {
            Store.selection = Section.Prompts
            keyClick(Qt.Key_N, Qt.ControlModifier)
            keyClick(Qt.Key_N, Qt.ControlModifier | Qt.ShiftModifier)
            keyClick(Qt.Key_I, Qt.ControlModifier)
            compare(commands.takePosted(), ["Tidepost.AddServer", "Tidepost.AddPrompt", "Tidepost.ToggleInspector"])
            keyClick(Qt.Key_Comma, Qt.ControlModifier)
            compare(Store.selection, Section.Settings, "Settings acts on the store itself")
        }

        function test_aDisabledItemsKeyDoesNothing() {
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            keyClick(Qt.Key_C, Qt.ControlModifier | Qt.ShiftModifier)
            keyClick(Qt.Key_I, Qt.ControlModifier)
            compare(commands.takePosted(), [], "no prompt, and no inspector on the overview")
        }

        function test_aboutGoesToTheWindow() {
            const about = signalSpy.createObject(bar, { target: bar, signalName: "aboutRequested" })
            item("about").action.trigger()
            compare(about.count, 1)
            compare(commands.takePosted(), [])
        }

        function test_theEditingItemsGoToTheTextThatHadTheFocus() {
            const field = textComponent.createObject(container)
            field.forceActiveFocus()
            field.selectAll()
            const edit = bar.menuAt(1)
            edit.open()
            tryCompare(edit, "opened", true)
            verify(item("cut").enabled)
            verify(!item("undo").enabled, "nothing to undo yet")
            item("cut").action.trigger()
            compare(field.text, "")
            compare(commands.takePosted(), [], "the application's target is not involved")
            field.destroy()
        }

        property Component signalSpy: SignalSpy {}
        property Component textComponent: TextInput {
            y: 200
            width: 200
            height: 30
            text: "ghp_example"
        }
    }
}
