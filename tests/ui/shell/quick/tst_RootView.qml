import QtQuick
import QtTest
import Velmo

// The root view on the fake store: onboarding or the main interface, and
// the entrance that plays once per store.
Item {
    id: container

    width: 1200
    height: 760

    Component {
        id: rootComponent
        RootView {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "RootView"
        when: windowShown

        function init() {
            fixture.reset()
        }

        function test_onboardingShowsInsteadOfTheMainInterface() {
            Store.showOnboarding = true
            const root = createTemporaryObject(rootComponent, container)
            verify(findChild(root, "onboardingView"))
            verify(!findChild(root, "mainInterface"), "the main interface is not built during onboarding")
            compare(Store.hasPlayedAppEntrance, false, "no entrance while onboarding shows")
            Store.showOnboarding = false
            tryVerify(() => findChild(root, "mainInterface") !== null)
            tryVerify(() => findChild(root, "onboardingView") === null)
            compare(Store.hasPlayedAppEntrance, true)
            compare(findChild(root, "launchSequence").phase, 4, "reduced motion: complete at once")
        }

        // Once setup's end is near, the main interface is built out of
        // sight, with the clients page, where the summary leads, and no
        // other; leaving setup shows it with that page. Under reduced motion
        // (as here) the end is near once the import has its summary, or, for
        // an import with errors, which may be tried again, once the summary
        // page shows.
        // Presses the footer's button of that title in setup under `root`.
        function pressInSetup(root, title) {
            wait(0)
            const button = findChild(root, "footer-" + title)
            verify(button && button.enabled, title + " is enabled")
            // Where the footer's layouts place it, as a user sees it: the
            // outermost layout arranges the ones inside it.
            for (let item = button.parent; item; item = item.parent) waitForItemPolished(item)
            mouseClick(button)
        }
        // Walks setup under `root` to the end of its import, with `errors`.
        function walkSetupThroughTheImport(root, errors = []) {
            Store.isPreparingOnboarding = false
            for (let step = 0; step < 3; ++step) pressInSetup(root, "Continue")
            pressInSetup(root, "Create Backup and Import")
            wait(50)
            verify(!findChild(root, "mainInterface"), "nothing is built ahead while the import runs")
            Store.isWorkspaceBusy = false
            fixture.setOnboardingSummary(0, "/backup", errors)
        }

        function test_theMainInterfaceIsBuiltAheadOnceSetupsEndIsNear() {
            Store.showOnboarding = true
            const root = createTemporaryObject(rootComponent, container)
            const press = title => pressInSetup(root, title)
            walkSetupThroughTheImport(root)
            const content = findChild(root, "mainInterfaceContent")
            // Setup's pages slide whatever the motion setting: the build
            // waits for the summary's page to come to rest.
            press("Review Summary")
            tryCompare(content, "status", Loader.Ready)
            verify(!content.visible, "built out of sight")
            verify(Store.selection !== Section.Clients)
            verify(!findChild(content, "page-" + SidebarViewModel.sectionTitle(Store.selection)), "not the selection's page")
            const clientsPage = "page-" + SidebarViewModel.sectionTitle(Section.Clients)
            tryVerify(() => findChild(content, clientsPage) !== null, 5000, "the clients page is built ahead")
            const builtAhead = findChild(content, clientsPage)
            verify(!builtAhead.visible, "out of sight")
            verify(findChild(builtAhead, "clientInspector"), "with its own inspector")
            compare(Store.hasPlayedAppEntrance, false)
            keyClick(Qt.Key_K, Qt.ControlModifier)
            verify(!findChild(content, "commandBar").logic.shouldExpand, "Ctrl+K opens no bar out of sight")
            press("Review First Deployment")
            verify(content.visible)
            compare(findChild(content, clientsPage), builtAhead, "the page built ahead is the one shown")
            verify(builtAhead.visible)
            compare(findChild(content, "toolbarTitle").text, "MCP Clients")
            compare(Store.hasPlayedAppEntrance, true)
            compare(findChild(root, "launchSequence").phase, 4)
            tryVerify(() => findChild(root, "onboardingView") === null)
        }

        // Leaving from the tour for another page shows that page, not the
        // one built ahead.
        function test_leavingSetupForAnotherPageShowsThatPage() {
            Store.showOnboarding = true
            const root = createTemporaryObject(rootComponent, container)
            walkSetupThroughTheImport(root)
            pressInSetup(root, "Review Summary")
            pressInSetup(root, "Optional Tour")
            const content = findChild(root, "mainInterfaceContent")
            const clientsPage = "page-" + SidebarViewModel.sectionTitle(Section.Clients)
            tryVerify(() => findChild(content, clientsPage) !== null, 5000, "the clients page is built ahead")
            pressInSetup(root, "Start Using Velmo")
            verify(content.visible)
            compare(Store.selection, Section.Overview)
            verify(findChild(content, "page-" + SidebarViewModel.sectionTitle(Section.Overview)), "the overview comes with it")
            tryVerify(() => findChild(content, clientsPage) === null, 5000, "the page built ahead goes")
            compare(findChild(content, "toolbarTitle").text, WorkbenchToolbarViewModel.title(Section.Overview))
        }

        function test_anImportWithErrorsBuildsTheMainInterfaceAheadOnlyOnTheSummaryPage() {
            Store.showOnboarding = true
            const root = createTemporaryObject(rootComponent, container)
            walkSetupThroughTheImport(root, ["Cursor: unreadable"])
            wait(50)
            verify(!findChild(root, "mainInterface"), "Retry may come next")
            pressInSetup(root, "Review Summary")
            tryCompare(findChild(root, "mainInterfaceContent"), "status", Loader.Ready)
        }

        function test_theEntrancePlaysOncePerStore() {
            const root = createTemporaryObject(rootComponent, container)
            compare(Store.hasPlayedAppEntrance, true)
            Store.showOnboarding = true
            Store.showOnboarding = false
            compare(findChild(root, "launchSequence").phase, 4, "leaving onboarding again does not replay it")
            const again = createTemporaryObject(rootComponent, container)
            compare(findChild(again, "launchSequence").phase, 4, "a rebuilt root shows the interface complete")
            compare(Store.hasPlayedAppEntrance, true)
        }

        function test_theSheetsAreBuiltAfterTheWindowsNextFrame() {
            const root = createTemporaryObject(rootComponent, container)
            verify(findChild(root, "mainInterface"), "reduced motion: the interface comes with the window")
            verify(!findChild(root, "addServerSheet"), "no sheet is built before a frame")
            tryVerify(() => findChild(root, "addServerSheet") !== null)
        }

        function test_aSheetOpensOverOnboardingToo() {
            Store.showOnboarding = true
            const root = createTemporaryObject(rootComponent, container)
            Store.presentedLegalDocument = LegalDocument.Privacy
            // The sheets are built after the window's next frame.
            tryVerify(() => findChild(root, "legalSheet") !== null)
            tryCompare(findChild(root, "legalSheet"), "opened", true)
        }
    }
}
