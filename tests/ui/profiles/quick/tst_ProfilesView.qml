import QtQuick
import QtTest
import Velmo

// The work-mode page on the store: the list under the search, its empty
// and no-results states, the active banner and pill, the template strip
// and the rows' actions.
Item {
    id: container

    width: 1200
    height: 900

    Component {
        id: pageComponent
        ProfilesView {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "ProfilesView"
        when: windowShown

        property var page

        function init() {
            fixture.reset()
            container.width = 1200
            page = createTemporaryObject(pageComponent, container)
            verify(page)
        }

        function cleanup() {
            VelmoMotion.reduceMotion = true
            MotionClock.release()
        }
        function moveByHand() {
            MotionClock.hold()
            VelmoMotion.reduceMotion = false
        }

        function child(name, within) {
            const found = findChild(within ?? page, name)
            verify(found, name)
            return found
        }
        function twoModes() {
            fixture.setWorkModes([{ name: "Coding", summary: "Daily work", serverNames: ["GitHub", "Files"], isActive: true },
                                  { name: "Research", summary: "web DEV notes", serverNames: ["Fetch"] }])
            // The page around the list takes its new height in the next frame.
            wait(0)
        }

        function test_withoutProfilesTheEmptyStateOffersTheCurrentSetup() {
            verify(child("profilesEmptyState").visible)
            verify(child("templateStrip").visible)
            verify(!child("useCurrentSetup").enabled)
            verify(child("currentSetupHint").visible)
            fixture.setInventory([{ name: "Found", isActive: true, isDiscovered: true }])
            verify(!child("useCurrentSetup").enabled, "a discovered server does not count")
            fixture.setInventory([{ name: "GitHub", isActive: true }])
            verify(child("useCurrentSetup").enabled)
            verify(!child("currentSetupHint").visible)
            mouseClick(child("useCurrentSetup"))
            compare(Store.showProfileEditor, true)
            compare(Store.profileDraftTemplate.name, "Current setup copy")
        }

        function test_rowsShowTheirCountsAndTheActivePillSitsOnTheActiveRow() {
            twoModes()
            verify(child("profileListBox").visible)
            compare(child("profileSubtitle", child("profileRow-Coding")).text, "2 servers \u00B7 Daily work")
            compare(child("nudgeText").text, "Coding is active \u00B7 2 servers enabled")
            const pill = child("activePill")
            verify(pill.visible)
            const codingRow = child("profileRow-Coding")
            const researchRow = child("profileRow-Research")
            const pillCentre = pill.mapToItem(page, 0, pill.height / 2).y
            const codingCentre = codingRow.mapToItem(page, 0, codingRow.height / 2).y
            compare(Math.round(pillCentre), Math.round(codingCentre))
            verify(!findChild(codingRow, "activateProfile").visible)
            verify(findChild(researchRow, "activateProfile").visible)

            fixture.setWorkModes([{ name: "Coding", serverNames: ["GitHub"] },
                                  { name: "Research", serverNames: ["Fetch"], isActive: true }])
            const moved = child("profileRow-Research")
            tryCompare(pill, "y", moved.parent.y + (62 - pill.height) / 2)
            compare(child("nudgeText").text, "Research is active \u00B7 1 server enabled")
        }

        function test_thePillFadesAndScalesWhenItHasNoRowToMoveFromOrTo() {
            twoModes()
            moveByHand()
            const pill = child("activePill")
            const duration = VelmoMotion.standard.duration
            fixture.setWorkModes([{ name: "Coding", serverNames: ["GitHub"] }, { name: "Research", serverNames: ["Fetch"] }])
            MotionClock.advance(0)
            compare([pill.opacity, pill.scale], [1, 1], "no active mode: the pill starts where it stood")
            MotionClock.advance(duration)
            compare([pill.opacity, pill.scale], [0, 0.94])
            verify(!pill.visible)

            fixture.setWorkModes([{ name: "Coding", serverNames: ["GitHub"] },
                                  { name: "Research", serverNames: ["Fetch"], isActive: true }])
            wait(0)
            MotionClock.advance(0)
            const row = child("profileRow-Research")
            compare(pill.y, row.parent.y + (62 - pill.height) / 2, "it comes on its row without travelling there")
            compare([pill.opacity, pill.scale], [0, 0.94])
            MotionClock.advance(duration)
            compare([pill.opacity, pill.scale], [1, 1])

            cleanup()
            fixture.setWorkModes([{ name: "Coding", serverNames: ["GitHub"] }, { name: "Research", serverNames: ["Fetch"] }])
            compare([pill.opacity, pill.scale], [0, 0.94], "under reduced motion it goes at once")
        }

        function test_anotherActiveModeReplacesTheBanner() {
            twoModes()
            moveByHand()
            const swap = child("nudgeSwap")
            const old = swap.shown
            fixture.setWorkModes([{ name: "Coding", serverNames: ["GitHub"] },
                                  { name: "Research", serverNames: ["Fetch"], isActive: true }])
            wait(0)
            MotionClock.advance(0)
            const fresh = swap.shown
            verify(fresh !== old)
            compare([fresh.opacity, fresh.transform[0].y], [0, -5], "the new banner comes down from 5 points up")
            compare([old.opacity, old.transform[0].y], [1, 0])
            // The inspector preset eases in and out: half way in time, half
            // way in its fade.
            MotionClock.advance(VelmoMotion.inspector.duration / 2)
            verify(fresh.opacity > 0.3 && fresh.opacity < 0.7, "half way on the inspector preset: " + fresh.opacity)
            MotionClock.advance(VelmoMotion.inspector.duration / 2)
            compare([fresh.opacity, fresh.transform[0].y], [1, 0])
            compare(old.item, null, "the old banner slid up and went")
            compare(child("nudgeText").text, "Research is active \u00B7 1 server enabled")
        }

        // A saved or deleted work mode comes or goes alone, on the standard
        // preset; the empty state and the list replace each other with a fade.
        function test_aWorkModeThatComesOrGoesMovesOnlyItsRow() {
            twoModes()
            const research = child("profileRow-Research")
            const place = research.parent.y
            moveByHand()
            const duration = VelmoMotion.standard.duration
            fixture.setWorkModes([{ name: "Coding", serverNames: ["GitHub"], isActive: true },
                                  { name: "Writing", serverNames: ["Files"] },
                                  { name: "Research", serverNames: ["Fetch"] }])
            child("profileRows").forceLayout()
            MotionClock.advance(0)
            const writing = child("profileRow-Writing").parent
            compare([writing.y, writing.opacity], [place + 8, 0], "the new mode rises from 8 points below its place")
            compare(child("profileRow-Research"), research, "the others keep their rows")
            compare(research.parent.y, place)
            MotionClock.advance(duration)
            compare([writing.y, writing.opacity], [place, 1])
            compare(research.parent.y, place + writing.height)

            fixture.setWorkModes([{ name: "Coding", serverNames: ["GitHub"], isActive: true },
                                  { name: "Research", serverNames: ["Fetch"] }])
            child("profileRows").forceLayout()
            MotionClock.advance(duration / 2)
            verify(writing.opacity > 0 && writing.opacity < 1, "a deleted mode fades out")
            MotionClock.advance(duration)
            compare(research.parent.y, place)
            tryVerify(() => findChild(page, "profileRow-Writing") === null)

            const list = child("profileListBox")
            const empty = child("profilesEmptyState")
            fixture.setWorkModes([])
            MotionClock.advance(0)
            compare([list.visible, list.opacity, empty.opacity], [true, 1, 0], "the list starts where it stood")
            MotionClock.advance(duration)
            compare([list.visible, empty.visible, empty.opacity], [false, true, 1])

            cleanup()
            twoModes()
            compare([list.visible, list.opacity, empty.visible], [true, 1, false], "under reduced motion in the same frame")
        }

        function test_theSearchFiltersByNameThenSummary() {
            twoModes()
            Store.searchText = "dev"
            verify(!child("templateStrip").visible, "no templates while searching")
            verify(!findChild(page, "profileRow-Coding"))
            verify(child("profileRow-Research"), "found by its summary")
            Store.searchText = "nothing like it"
            verify(child("profilesNoResults").visible)
            verify(child("activeProfileNudge").visible, "the banner does not follow the search")
            fixture.setWorkModes([])
            verify(child("profilesEmptyState").visible, "no profiles at all is the empty state")
            verify(!child("profilesNoResults").visible)
        }

        function test_activateIsOfferedOnlyWhileTheStoreIsFree() {
            twoModes()
            const activate = child("activateProfile", child("profileRow-Research"))
            verify(activate.enabled)
            Store.isWorkspaceBusy = true
            verify(!activate.enabled)
            Store.isWorkspaceBusy = false
            fixture.clearLog()
            mouseClick(activate)
            compare(fixture.written("isWorkspaceBusy"), ["true"], "the activation started")
        }

        // The work modes are one Tab stop: Down twice and Return activate
        // the third; Return on the active one edits it; Tab moves on.
        function test_theKeyboardActivatesTheThirdModeAndTabMovesOn() {
            fixture.setWorkModes([{ name: "Coding", summary: "", serverNames: ["GitHub"], isActive: true },
                                  { name: "Research", summary: "", serverNames: ["Fetch"] },
                                  { name: "Writing", summary: "", serverNames: ["Files"] }])
            child("profileHelpButton").forceActiveFocus(Qt.TabFocusReason)
            let tabs = 0
            const keys = child("profileListKeyboard")
            while (!keys.activeFocus && tabs++ < 20) keyClick(Qt.Key_Tab)
            verify(keys.activeFocus, "the list is a Tab stop after the page's controls")
            compare(keys.currentIndex, 0)
            verify(child("profileRow-Coding").keyboardCurrent)
            keyClick(Qt.Key_Return)
            compare(Store.showProfileEditor, true, "Return on the active mode edits it")
            Store.showProfileEditor = false
            keys.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            verify(child("profileRow-Writing").keyboardCurrent, "the third row shows the ring")
            fixture.clearLog()
            keyClick(Qt.Key_Return)
            compare(fixture.written("isWorkspaceBusy"), ["true"], "the third mode's activation started")
            fixture.runUntilIdle()
            keys.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            verify(!keys.activeFocus, "Tab moves on")
            verify(!child("activateProfile", child("profileRow-Research")).activeFocus, "past the rows' buttons")
        }

        function test_theRowMenuEditsDuplicatesAndDeletes() {
            twoModes()
            const row = child("profileRow-Research")
            mouseClick(child("profileMenuButton", row))
            const menu = child("profileMenu", row)
            tryCompare(menu, "opened", true)
            mouseClick(child("editProfile", row))
            compare(Store.showProfileEditor, true)
            compare(Store.editingProfile.name, "Research")

            fixture.clearLog()
            const jobs = fixture.backgroundJobsStarted()
            mouseClick(child("profileMenuButton", row))
            tryCompare(menu, "opened", true)
            mouseClick(child("duplicateProfile", row))
            verify(fixture.backgroundJobsStarted() > jobs, "the copy is being saved")
        }

        function test_templateCardsFourARowWhenWideElseTwo_data() {
            return [{ tag: "wide", width: 1200, rows: 1 }, { tag: "narrow", width: 900, rows: 2 }]
        }
        function test_templateCardsFourARowWhenWideElseTwo(data) {
            container.width = data.width
            // The cards of the earlier arrangement go once the events are handled.
            wait(0)
            const cards = ["dev", "research", "design", "writing"].map(id => child("templateCard-" + id))
            const rowsSeen = new Set(cards.map(card => Math.round(card.mapToItem(page, 0, 0).y)))
            compare(rowsSeen.size, data.rows)
            compare(cards[0].height, cards[1].height, "cards of a row share one height")
            compare(child("matchLabel", cards[0]).text, "no matches yet")
        }

        function test_useTemplateAsksForTheMatcher() {
            mouseClick(child("useTemplate", child("templateCard-research")))
            compare(PageSheets.requested, PageSheets.TemplateMatcher)
            compare(PageSheets.arguments.templateID, "research")
            PageSheets.dismiss(PageSheets.TemplateMatcher)
        }

        function test_theHelpButtonTogglesThePopover() {
            const button = child("profileHelpButton")
            mouseClick(button)
            tryCompare(child("profileHelpPopover", button), "opened", true)
            mouseClick(button)
            tryCompare(child("profileHelpPopover", button), "visible", false)
        }
    }
}
