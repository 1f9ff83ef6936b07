import QtQuick
import QtTest
import Velmo

// The main interface on the real store: the sidebar's rows, its pill and
// its width, the page switch, the first-sync overlay and the toasts.
Item {
    id: container

    width: 1200
    height: 760

    // The main interface with its entrance already played.
    Component {
        id: mainComponent
        Item {
            property alias main: main
            LaunchSequence {
                id: launch
                Component.onCompleted: playIfNeeded(false, true)
            }
            MainInterface {
                id: main
                objectName: "main"
                launch: launch
                width: parent.width
                height: parent.height
            }
        }
    }

    TestCase {
        name: "MainInterface"
        when: windowShown

        // Each sidebar row's title and the Section case it selects.
        readonly property var sections: [
            { title: "Overview", section: Section.Overview }, { title: "MCP Servers", section: Section.Servers },
            { title: "MCP Clients", section: Section.Clients }, { title: "API Keys", section: Section.Secrets },
            { title: "Security Audit", section: Section.Audit }, { title: "Skills", section: Section.Skills },
            { title: "Prompts", section: Section.Prompts }, { title: "Instructions", section: Section.Instructions },
            { title: "Hotkeys", section: Section.Hotkeys }, { title: "Activity", section: Section.Activity },
            { title: "Profiles", section: Section.Profiles }, { title: "Settings", section: Section.Settings }]

        function init() {
            fixture.reset()
        }
        function cleanup() {
            VelmoMotion.reduceMotion = true
            MotionClock.release()
        }

        function makeMain(width) {
            const holder = createTemporaryObject(mainComponent, container, { width: width, height: 700 })
            verify(holder)
            return holder.main
        }

        function place(item, main) {
            const point = item.mapToItem(main, 0, 0)
            return Qt.rect(point.x, point.y, item.width, item.height)
        }

        function childIndex(item) {
            const siblings = item.parent.children
            for (let index = 0; index < siblings.length; ++index)
                if (siblings[index] === item) return index
            return -1
        }

        function test_sidebarWidth_data() {
            return [
                { tag: "1000 wide", width: 1000, sidebar: 196 },
                { tag: "1079 wide", width: 1079, sidebar: 196 },
                { tag: "1080 wide", width: 1080, sidebar: 224 },
                { tag: "1200 wide", width: 1200, sidebar: 224 },
            ]
        }
        function test_sidebarWidth(data) {
            const main = makeMain(data.width)
            compare(findChild(main, "sidebar").width, data.sidebar)
            compare(findChild(main, "toolbar").x + findChild(main, "toolbar").parent.x, data.sidebar + 1,
                    "the work column starts after the divider")
        }

        function test_wideningPastTheBreakpointWidensTheSidebar() {
            const main = makeMain(1000)
            main.parent.width = 1200
            compare(findChild(main, "sidebar").width, 224)
        }

        function test_eachRowShowsItsPageAndEmptiesTheSearch_data() {
            return sections.map(row => ({ tag: row.title, title: row.title, section: row.section }))
        }
        function test_eachRowShowsItsPageAndEmptiesTheSearch(data) {
            const main = makeMain(1200)
            if (data.section === Section.Overview) Store.selection = Section.Settings
            Store.searchText = "git"
            const row = findChild(main, "sidebarRow-" + data.title)
            verify(row)
            mouseClick(row)
            compare(Store.selection, data.section)
            compare(Store.searchText, "")
            compare(fixture.written("selection").pop(), String(data.section))
            tryVerify(() => findChild(main, "page-" + data.title) !== null)
            // A section whose screen is built shows it instead of the placeholder.
            const placeholderTitle = findChild(findChild(main, "page-" + data.title), "placeholderTitle")
            if (placeholderTitle) compare(placeholderTitle.text, data.title)
            const pill = findChild(main, "selectionPill")
            verify(pill.visible)
            compare(place(pill, main), place(row, main), "the pill lies behind the selected row")
            verify(childIndex(pill) < childIndex(row.group.parent), "the pill is drawn before the rows")
        }

        function test_clickingTheSelectedRowStillEmptiesTheSearch() {
            const main = makeMain(1200)
            Store.searchText = "fetch"
            mouseClick(findChild(main, "sidebarRow-Overview"))
            compare(Store.selection, Section.Overview)
            compare(fixture.written("searchText"), ["fetch", ""])
        }

        function test_aSelectionMadeElsewhereMovesThePillAcrossGroups() {
            const main = makeMain(1200)
            Store.selection = Section.Settings
            const pill = findChild(main, "selectionPill")
            compare(place(pill, main), place(findChild(main, "sidebarRow-Settings"), main))
            Store.selection = Section.Clients
            compare(place(pill, main), place(findChild(main, "sidebarRow-MCP Clients"), main))
        }

        function test_thePageIsMadeAnewOnlyWhenTheSectionChanges() {
            const main = makeMain(1200)
            Store.selection = Section.Secrets
            tryVerify(() => findChild(main, "page-API Keys") !== null)
            const first = findChild(main, "page-API Keys")
            Store.selection = Section.Secrets
            compare(findChild(main, "page-API Keys"), first, "the same section keeps its page")
            Store.selection = Section.Skills
            tryVerify(() => findChild(main, "page-API Keys") === null, 5000, "the built page takes its place")
            Store.selection = Section.Secrets
            tryVerify(() => findChild(main, "page-API Keys") !== null)
            verify(findChild(main, "page-API Keys") !== first, "coming back builds the page again")
        }

        function test_theFirstPageIsBuiltOnceWhateverTheSelection() {
            Store.selection = Section.Secrets
            const main = makeMain(1200)
            const first = findChild(main, "page-API Keys")
            verify(first, "the page of the selection is there with the interface")
            // Long enough for a page built in the background to take its place.
            wait(500)
            compare(findChild(main, "page-API Keys"), first, "no second page replaces the first")
        }

        // Every page ends above the "Ask Velmo" pill, whatever the window's
        // size, so nothing of a page rests under it.
        function test_noPageRestsUnderTheCommandBarsPill_data() {
            return [{ tag: "960 × 640", width: 960, height: 640 }, { tag: "1200 × 760", width: 1200, height: 760 },
                    { tag: "2400 × 1400", width: 2400, height: 1400 }]
        }
        function test_noPageRestsUnderTheCommandBarsPill(data) {
            const holder = createTemporaryObject(mainComponent, container, { width: data.width, height: data.height })
            const main = holder.main
            const pill = findChild(main, "commandBarPill")
            verify(pill.visible)
            const page = place(findChild(main, "pageArea"), main)
            const pillTop = pill.mapToItem(main, 0, 0).y
            verify(page.y + page.height <= pillTop - 8, "the page ends at " + (page.y + page.height) + ", the pill starts at " + pillTop)
            compare(PageInsets.bottomClearance, 96, "under the bar alone, the lists keep their own room")
        }

        function test_theFirstSyncCoversOnlyThePage() {
            const main = makeMain(1200)
            const overlay = findChild(main, "syncOverlay")
            verify(!overlay.visible)
            Store.hasCompletedInitialSync = false
            verify(overlay.visible)
            compare(place(overlay, main), place(findChild(main, "pageArea"), main))
            const sidebarRow = findChild(main, "sidebarRow-Skills")
            mouseClick(sidebarRow)
            compare(Store.selection, Section.Skills, "the sidebar stays usable")
        }

        function test_anErrorHidesTheNoticeUntilItIsDismissed() {
            const main = makeMain(1200)
            Store.workspaceNotice = "Codex is synced."
            Store.workspaceError = "Claude Desktop could not be written."
            const toast = findChild(main, "noticeToast")
            tryCompare(findChild(toast, "noticeMessage"), "text", "Claude Desktop could not be written.")
            compare(toast.kind, "error")
            mouseClick(findChild(toast, "dismissNotice"))
            compare(Store.workspaceError, null)
            compare(Store.workspaceNotice, "Codex is synced.", "the notice stays")
            tryCompare(findChild(toast, "noticeMessage"), "text", "Codex is synced.")
            compare(toast.kind, "success")
            mouseClick(findChild(toast, "dismissNotice"))
            compare(Store.workspaceNotice, null)
            tryCompare(findChild(main, "noticeSlot"), "visible", false)
        }

        function test_aWarningHasItsOwnLookAndSitsAtTheTopTrailingCorner() {
            const main = makeMain(1200)
            Store.workspaceNotice = "Codex is synced."
            Store.workspaceWarning = "Cursor needs attention before syncing."
            const toast = findChild(main, "noticeToast")
            tryCompare(findChild(toast, "noticeMessage"), "text", "Cursor needs attention before syncing.")
            compare(toast.kind, "warning")
            compare(toast.kindColor, AppTheme.warning)
            waitForRendering(main)
            const toastPlace = place(toast, main)
            compare(toastPlace.y, 76, "76 points from the top")
            compare(toastPlace.x + toastPlace.width, main.width - 20, "20 points from the trailing edge")
            const toolbar = place(findChild(main, "toolbar"), main)
            verify(toastPlace.y > toolbar.y + toolbar.height, "below the toolbar")
            mouseClick(findChild(toast, "dismissNotice"))
            compare(Store.workspaceWarning, null)
            tryCompare(toast, "kind", "success")
        }

        // Where the notice toast is drawn: its opacity, scale and shift.
        function toastPose(main) {
            const holder = findChild(findChild(main, "noticeSlot"), "toastHolder")
            const shift = holder.transform[0]
            return { opacity: holder.opacity, scale: holder.scale, x: shift.x, y: shift.y }
        }

        // A toast slides in from the trailing edge on the standard preset,
        // and leaves up towards the top: on the quick preset when dismissed,
        // on the standard one when the store clears it; at once under
        // reduced motion.
        function test_aToastSlidesInFromTheTrailingEdgeAndLeavesToTheTop() {
            const main = makeMain(1200)
            const slot = findChild(main, "noticeSlot")
            waitForRendering(main)
            MotionClock.hold()
            VelmoMotion.reduceMotion = false
            Store.workspaceNotice = "Codex is synced."
            MotionClock.advance(0)
            const width = findChild(main, "noticeToast").width
            compare(JSON.stringify(toastPose(main)), JSON.stringify({ opacity: 0, scale: 0.97, x: width + 20, y: 0 }),
                    "it starts unseen, out past the trailing edge, a little smaller")
            MotionClock.advance(VelmoMotion.standard.duration - 20)
            verify(toastPose(main).x > 0 && toastPose(main).opacity < 1)
            MotionClock.advance(20)
            compare(toastPose(main), { opacity: 1, scale: 1, x: 0, y: 0 })

            mouseClick(findChild(main, "dismissNotice"))
            MotionClock.advance(0)
            MotionClock.advance(VelmoMotion.quick.duration / 2)
            verify(toastPose(main).y < 0 && toastPose(main).opacity < 1, "a dismissed toast rises away")
            MotionClock.advance(VelmoMotion.quick.duration / 2)
            compare(toastPose(main).opacity, 0)
            verify(toastPose(main).y <= -76, "above the window's top")
            verify(!slot.visible, "gone on the quick preset")

            Store.workspaceNotice = "Codex is synced."
            MotionClock.advance(0)
            MotionClock.advance(VelmoMotion.standard.duration)
            Store.workspaceNotice = null
            MotionClock.advance(0)
            MotionClock.advance(VelmoMotion.quick.duration)
            verify(slot.visible, "one the store clears leaves on the standard preset")
            MotionClock.advance(VelmoMotion.standard.duration - VelmoMotion.quick.duration)
            verify(!slot.visible)

            VelmoMotion.reduceMotion = true
            Store.workspaceError = "Claude Desktop could not be written."
            compare(toastPose(main), { opacity: 1, scale: 1, x: 0, y: 0 }, "under reduced motion at once")
            Store.workspaceError = null
            verify(!slot.visible)
        }

        function test_aLongMessageWrapsAndKeepsItsWholeTextInTheTooltip() {
            const main = makeMain(1200)
            const text = "Claude Desktop could not be synced: the configuration file is not valid JSON at line 4, "
                + "column 12. Fix the file or restore the latest backup from the client's inspector, then sync "
                + "again. Nothing was written, and the previous configuration is still in place."
            Store.workspaceError = text
            const message = findChild(findChild(main, "noticeToast"), "noticeMessage")
            tryCompare(message, "text", text)
            compare(message.lineCount, 2, "it wraps onto two lines at most")
            verify(message.truncated)
            compare(findChild(main, "noticeToast").kind, "error")
            compare(findChild(message, "toolTip").text, text)
        }

        // A long list of each kind (a list view that makes only the rows on
        // screen, a list page's scrolling column): its last row and the list,
        // which a notice at the top does not move.
        function test_aNoticeLeavesAListScrolledToItsEndAsItWas_data() {
            const names = Array.from({ length: 40 }, (_, index) => "KEY_" + index)
            return [
                { tag: "API Keys", section: Section.Secrets, page: "page-API Keys",
                  fill: () => fixture.setSecrets(names, 0),
                  list: page => findChild(page, "secretList"),
                  lastRow: list => list.itemAtIndex(list.count - 1) },
                { tag: "Prompts", section: Section.Prompts, page: "page-Prompts",
                  fill: () => fixture.setPrompts(names.map(name => ({ name: name, body: "Text" }))),
                  list: page => findChild(page, "listScroller").contentItem,
                  lastRow: list => { const rows = findChild(list, "promptRows"); return rows.itemAt(rows.count - 1) } },
            ]
        }
        function test_aNoticeLeavesAListScrolledToItsEndAsItWas(data) {
            data.fill()
            const main = makeMain(1200)
            Store.selection = data.section
            tryVerify(() => findChild(main, data.page) !== null)
            // Found while it is still being built: measured once it is whole.
            tryVerify(() => findChild(main, data.page).parent.status === Loader.Ready)
            const list = data.list(findChild(main, data.page))
            verify(list)
            // The page fills in and a list view measures its rows as it makes
            // them: scrolled again until its height stays put.
            let lastHeight = -1
            tryVerify(() => {
                const settled = list.contentHeight === lastHeight
                lastHeight = list.contentHeight
                list.contentY = list.originY + list.contentHeight + list.bottomMargin - list.height
                return settled && list.atYEnd && data.lastRow(list) !== null
            }, 5000)
            const rowBottom = () => { const row = data.lastRow(list); return place(row, main).y + row.height }
            const listBottom = place(list, main).y + list.height
            compare(listBottom - rowBottom(), 96, "clear of the command bar")

            Store.workspaceError = "Claude Desktop could not be written."
            const toast = findChild(main, "noticeToast")
            tryCompare(findChild(toast, "noticeMessage"), "text", "Claude Desktop could not be written.")
            waitForRendering(main)
            compare(listBottom - rowBottom(), 96, "a notice at the top leaves the list's end where it was")
            verify(list.atYEnd, "still at its end")
        }

        function test_theSavingsToastClearsTheMilestone() {
            const main = makeMain(1200)
            Store.savingsMilestone = 1000000
            const slot = findChild(main, "savingsSlot")
            tryVerify(() => slot.item !== null)
            mouseClick(findChild(slot.item, "dismissSavings"))
            tryCompare(Store, "savingsMilestone", null)
        }
    }
}
