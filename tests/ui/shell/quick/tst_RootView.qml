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
