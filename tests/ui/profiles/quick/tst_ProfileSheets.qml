import QtQuick
import QtTest
import Velmo

// The work-mode editor and the template matcher on the store: their
// starting values, checks, counts and saves.
Item {
    id: container

    width: 600
    height: 800

    Component {
        id: editorComponent
        ProfileEditorSheet {
            width: 416
            property int closings: 0
            onCloseRequested: closings += 1
        }
    }
    Component {
        id: matcherComponent
        TemplateMatcherSheet {
            width: 426
            property int closings: 0
            onCloseRequested: closings += 1
        }
    }

    TestCase {
        name: "ProfileSheets"
        when: windowShown

        function init() {
            fixture.reset()
            fixture.setInventory([{ name: "GitHub", isActive: true, category: "Source Control" },
                                  { name: "Postgres", isActive: false, category: "Database" },
                                  { name: "Found", isActive: true, isDiscovered: true }])
        }

        function child(within, name) {
            const found = findChild(within, name)
            verify(found, name)
            return found
        }
        function type(field, text) {
            field.forceActiveFocus()
            field.selectAll()
            keySequence(StandardKey.Delete)
            for (const character of text) keyClick(character)
        }

        function test_aNewWorkModeStartsWithTheEnabledServersAndNeedsAFreeName() {
            fixture.setWorkModes([{ name: "coding" }])
            Store.beginAddingProfile()
            const sheet = createTemporaryObject(editorComponent, container)
            compare(child(sheet, "editorTitle").text, "Create a Work Mode")
            compare(child(sheet, "serversHeader").text, "Available MCP Servers (1 of 2 selected)")
            verify(!findChild(sheet, "editorServer-Found"), "discovered servers are not offered")
            const save = child(sheet, "saveProfile")
            verify(!save.enabled, "an empty name cannot be saved")
            verify(!child(sheet, "nameError").visible, "and says nothing yet")

            type(child(sheet, "profileNameField"), " Coding ")
            verify(child(sheet, "nameError").visible)
            verify(!save.enabled)
            verify(!child(sheet, "saveProfileForLater").enabled)

            type(child(sheet, "profileNameField"), "Writing")
            verify(!child(sheet, "nameError").visible)
            verify(save.enabled)
            Store.isWorkspaceBusy = true
            verify(!save.enabled, "nothing is saved while the store is busy")
            Store.isWorkspaceBusy = false

            mouseClick(child(sheet, "toggleAllServers"))
            compare(child(sheet, "serversHeader").text, "Available MCP Servers (2 of 2 selected)")
            compare(child(sheet, "toggleAllServers").text, "Select None")
            fixture.clearLog()
            mouseClick(save)
            compare(fixture.written("isWorkspaceBusy"), ["true"], "created and activated")
            compare(sheet.closings, 1)
        }

        function test_editingKeepsTheProfilesOwnNameAndSavesOnly() {
            fixture.setWorkModes([{ name: "Coding", serverNames: ["Postgres", "Gone"], isActive: true }])
            Store.beginEditingProfile(Store.profiles[0].id)
            const sheet = createTemporaryObject(editorComponent, container)
            compare(child(sheet, "editorTitle").text, "Edit Work Mode")
            compare(child(sheet, "profileNameField").text, "Coding")
            compare(child(sheet, "serversHeader").text, "Available MCP Servers (1 of 2 selected)",
                    "a name no longer managed is no ticked box")
            verify(!child(sheet, "saveProfileForLater").visible)
            type(child(sheet, "profileNameField"), "CODING")
            verify(!child(sheet, "nameError").visible)
            compare(child(sheet, "saveProfile").text, "Save Changes")
            fixture.clearLog()
            const jobs = fixture.backgroundJobsStarted()
            mouseClick(child(sheet, "saveProfile"))
            compare(fixture.written("isWorkspaceBusy"), [], "saving does not activate")
            verify(fixture.backgroundJobsStarted() > jobs)
        }

        function test_aDraftIsLetGoWhenTheEditorGoes() {
            Store.beginAddingCurrentSetupProfile()
            verify(Store.profileDraftTemplate !== null)
            const sheet = createTemporaryObject(editorComponent, container)
            compare(child(sheet, "profileNameField").text, "Current setup copy")
            sheet.destroy()
            tryCompare(Store, "profileDraftTemplate", null)
        }

        function test_theMatcherStartsWithFreeCandidatesAndNeedsOne() {
            fixture.setWorkModes([{ name: "Everyday", serverNames: ["Postgres"] }])
            const sheet = createTemporaryObject(matcherComponent, container, { templateID: "dev" })
            compare(child(sheet, "matcherTitle").text, "Create \u201CDev\u201D profile")
            compare(child(child(sheet, "candidate-GitHub"), "candidateNote").text, "source control")
            compare(child(child(sheet, "candidate-Postgres"), "candidateNote").text, "also in Everyday")
            verify(!findChild(sheet, "candidate-Found"))
            compare(child(sheet, "selectionCount").text, "1 server selected")
            verify(child(sheet, "createFromTemplate").enabled)
            mouseClick(child(child(sheet, "candidate-GitHub"), "candidateCheck"))
            compare(child(sheet, "selectionCount").text, "0 servers selected")
            verify(!child(sheet, "createFromTemplate").enabled)
            mouseClick(child(child(sheet, "candidate-Postgres"), "candidateCheck"))
            fixture.clearLog()
            mouseClick(child(sheet, "createFromTemplate"))
            compare(fixture.written("isWorkspaceBusy"), ["true"])
            compare(sheet.closings, 1)
        }

        function test_aGapOffersToAddAServer() {
            const sheet = createTemporaryObject(matcherComponent, container, { templateID: "design" })
            verify(child(sheet, "noCandidates").visible)
            compare(findChild(sheet, "gapBanner") !== null, true)
            mouseClick(child(sheet, "gapAddServer"))
            compare(sheet.closings, 1)
            compare(Store.selection, Section.Servers)
            compare(Store.showAddServer, true)
        }
    }
}
