import QtQuick
import QtTest
import Velmo

// The in-window main menu on the real target: the real menu table, its
// enabling, and the key equivalents with the menus closed.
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

    TestCase {
        name: "AppMenuBar"
        when: windowShown

        property var bar

        function init() {
            fixture.reset()
            commands.takePosted()
            bar = createTemporaryObject(barComponent, container)
            verify(bar)
        }

        function item(action) {
            for (let index = 0; index < bar.count; ++index) {
                const menu = bar.menuAt(index)
                for (let row = 0; row < menu.count; ++row)
                    if (menu.itemAt(row).objectName === "menuItem-" + action) return menu.itemAt(row)
            }
            return null
        }

        function test_fourMenusInOrder() {
            compare(bar.count, 4)
            compare([0, 1, 2, 3].map(index => bar.menuAt(index).title), ["Velmo", "File", "Edit", "View"])
            compare(bar.menuAt(1).count, 5, "File: three items of its own around a separator, and export")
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
            const edit = bar.menuAt(2)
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
