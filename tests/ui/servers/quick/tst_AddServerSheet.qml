import QtQuick
import QtTest
import Velmo

// The add sheet on the real store, in the window's modal host with its menu
// bar: Ctrl+N opens it empty, a pasted JSON snippet switches it to JSON
// and adopts the first server, and save hands the fields to the store.
Item {
    id: container

    width: 1200
    height: 760

    Component {
        id: windowComponent
        Item {
            anchors.fill: parent
            AppMenuBar {
                width: parent.width
            }
            RootModals {
                anchors.fill: parent
            }
        }
    }

    TestCase {
        name: "AddServerSheet"
        when: windowShown

        property var host

        function init() {
            fixture.reset()
            fixture.observeMenuCommands()
            commands.takePosted()
            Store.selection = Section.Servers
            host = createTemporaryObject(windowComponent, container)
            verify(host)
        }

        function cleanup() {
            Store.showAddServer = false
        }

        function sheet() { return findChild(host, "addServerSheet") }
        function item(name) {
            const found = findChild(sheet().contentItem, name)
            verify(found, name)
            return found
        }

        function openWithShortcut() {
            keyClick(Qt.Key_N, Qt.ControlModifier)
            compare(commands.takePosted(), ["Tidepost.AddServer"])
            tryCompare(sheet(), "opened", true)
        }

        function test_ctrlNOpensAnEmptySheetThatCannotSave() {
            openWithShortcut()
            verify(!item("saveButton").enabled)
            verify(!item("validationMessages").visible, "no messages before anything is typed")
            verify(!item("installCommandNote").visible)
            compare(item("sheetTitle").text, "Add MCP Server")
        }

        function test_aPastedSnippetIsReadAsJSON() {
            openWithShortcut()
            item("commandField").insert(0, '{"mcpServers":{"b":{"command":"x"},"a":{"url":"https://h/mcp"}}}')
            tryVerify(() => item("jsonEditor").visible)
            verify(!item("commandField").visible)
            compare(item("commandField").text, "")
            compare(item("nameField").text, "a")
            compare(item("additionalServersMessage").text, "That paste also describes b. Add each one separately.")
            verify(item("saveButton").enabled)
        }

        function test_saveAddsTheServerAndCloses() {
            openWithShortcut()
            item("nameField").insert(0, "files")
            item("commandField").insert(0, "npx -y @acme/files")
            verify(item("saveButton").enabled)
            fixture.clearLog()
            mouseClick(item("saveButton"))
            tryCompare(sheet(), "visible", false)
            compare(Store.showAddServer, false)
            compare(fixture.serverID("files") !== "", true, "the store lists the new server at once")
        }

        function test_anEditStartsFromTheServer() {
            fixture.setEditingServer("GitHub")
            const edit = findChild(host, "editServerSheet")
            tryCompare(edit, "opened", true)
            const field = name => findChild(edit.contentItem, name)
            compare(field("sheetTitle").text, "Edit MCP Server")
            compare(field("nameField").text, "GitHub")
            verify(field("workingDirectoryField").visible, "an edit always shows the working directory")
            compare(field("workingDirectoryField").text, "", "Inherited stands for none")
            compare(field("saveButton").text, "Save Changes")
            keyClick(Qt.Key_Escape)
            tryCompare(edit, "visible", false)
            compare(Store.editingServer, null)
        }

        function test_aDuplicateNameIsRefused() {
            fixture.setServerRecords([{ name: "GitHub" }])
            openWithShortcut()
            item("nameField").insert(0, "github")
            item("commandField").insert(0, "npx gh")
            tryVerify(() => item("validationMessages").visible)
            verify(!item("saveButton").enabled)
            compare(findChild(item("validationMessages"), "validationError").text,
                    "A server named “github” already exists.")
        }
    }
}
