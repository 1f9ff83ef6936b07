import QtQuick
import QtTest
import Velmo

// The activity page on the real store: the feed switch, its counts and
// empty states, the issue buttons and the loads of the routed calls.
Item {
    id: container

    width: 1200
    height: 760

    Component {
        id: pageComponent
        ActivityPage {
            width: container.width
            height: container.height
        }
    }

    Component {
        id: feedComponent
        ActivityFeedList {
            width: 600
            height: 600
            model: ListModel {
                ListElement { label: "a" }
                ListElement { label: "b" }
                ListElement { label: "c" }
                ListElement { label: "d" }
            }
            delegate: Rectangle {
                required property string label
                objectName: "feedRow-" + label
                width: 560
                height: 60
            }
        }
    }

    TestCase {
        name: "ActivityFeedMotion"
        when: windowShown

        function init() {
            MotionClock.hold()
            VelmoMotion.reduceMotion = false
        }
        function cleanup() {
            VelmoMotion.reduceMotion = true
            MotionClock.release()
        }

        function test_anInsertedRowRisesFromBelowItsOwnPlace() {
            const feed = createTemporaryObject(feedComponent, container)
            waitForRendering(feed)
            const place = findChild(feed, "feedRow-d").y
            compare(place, 180, "the fourth row's place")
            feed.model.insert(3, { label: "new" })
            feed.forceLayout()
            MotionClock.advance(0)
            const row = findChild(feed, "feedRow-new")
            compare(row.y, place + 8, "it starts 8 points below its own place")
            compare(row.opacity, 0)
            compare(findChild(feed, "feedRow-d").y, place, "the row it displaces starts in place")
            MotionClock.advance(VelmoMotion.standard.duration - 20)
            verify(row.y > place && row.y < place + 8, "still rising just before the end")
            MotionClock.advance(20)
            compare(row.y, place)
            compare(row.opacity, 1)
            compare(findChild(feed, "feedRow-d").y, place + 60)

            feed.model.remove(3)
            feed.forceLayout()
            MotionClock.advance(VelmoMotion.standard.duration / 2)
            verify(row.opacity < 1 && row.opacity > 0, "a removed row fades out")
            MotionClock.advance(VelmoMotion.standard.duration)
            tryVerify(() => findChild(feed, "feedRow-new") === null)
        }

        function test_underReducedMotionAnInsertedRowIsInPlaceAtOnce() {
            VelmoMotion.reduceMotion = true
            const feed = createTemporaryObject(feedComponent, container)
            waitForRendering(feed)
            feed.model.insert(3, { label: "new" })
            feed.forceLayout()
            const row = findChild(feed, "feedRow-new")
            compare(row.y, 180)
            compare(row.opacity, 1)
            compare(findChild(feed, "feedRow-d").y, 240)
        }
    }

    TestCase {
        name: "ActivityEmptyStates"
        when: windowShown

        function init() {
            fixture.reset()
        }
        function cleanup() {
            VelmoMotion.reduceMotion = true
            MotionClock.release()
        }

        // An empty state gives way to the rows that arrive with a fade out,
        // on the standard preset, and comes back with a fade in.
        function test_anEmptyStateFadesOutAsTheFirstRowsArrive_data() {
            return [
                { tag: "workspace issues", feed: ActivityFeed.Issues, name: "issuesEmptyState",
                  fill: () => fixture.setWorkspaceIssueCount(2), empty: () => fixture.setWorkspaceIssueCount(0) },
                { tag: "routed calls", feed: ActivityFeed.RoutedCalls, name: "routedEmptyState",
                  fill: () => reloadRoutedCalls(3), empty: () => reloadRoutedCalls(0) },
            ]
        }
        // The page reads the log again when its feed turns to the calls.
        function reloadRoutedCalls(count) {
            fixture.setRoutedCalls(count)
            Store.activityFeed = ActivityFeed.Configuration
            Store.activityFeed = ActivityFeed.RoutedCalls
            fixture.runUntilIdle()
        }
        function test_anEmptyStateFadesOutAsTheFirstRowsArrive(data) {
            Store.activityFeed = data.feed
            const page = createTemporaryObject(pageComponent, container)
            waitForRendering(page)
            fixture.runUntilIdle()
            const empty = findChild(page, data.name)
            tryVerify(() => empty.visible && empty.opacity === 1)
            MotionClock.hold()
            VelmoMotion.reduceMotion = false
            data.fill()
            MotionClock.advance(0)
            compare([empty.visible, empty.opacity], [true, 1], "it starts where it stood")
            MotionClock.advance(VelmoMotion.standard.duration - 20)
            verify(empty.visible && empty.opacity > 0 && empty.opacity < 1, "still fading just before the end")
            MotionClock.advance(20)
            compare([empty.visible, empty.opacity], [false, 0])
            data.empty()
            MotionClock.advance(0)
            compare(empty.opacity, 0, "it fades back in")
            MotionClock.advance(VelmoMotion.standard.duration)
            compare([empty.visible, empty.opacity], [true, 1])

            VelmoMotion.reduceMotion = true
            data.fill()
            compare([empty.visible, empty.opacity], [false, 0], "under reduced motion it goes in the same frame")
        }
    }

    TestCase {
        name: "ActivityPage"
        when: windowShown

        function init() {
            fixture.reset()
        }

        function makePage() {
            const page = createTemporaryObject(pageComponent, container)
            verify(page)
            // The controls row and the lists are laid out on the first frame.
            waitForRendering(page)
            return page
        }

        function text(page, name) {
            return findChild(page, name).text
        }

        function test_theIssuesFeedWithoutIssuesIsEmpty() {
            Store.activityFeed = ActivityFeed.Issues
            const page = makePage()
            compare(text(page, "activityFeedCount"), "0 issues")
            compare(text(page, "activityScopeLabel"), "Current local state")
            verify(findChild(page, "issuesEmptyState").visible)
        }

        function test_anIssuesButtonOpensExactlyThatIssue() {
            fixture.setWorkspaceIssueCount(2)
            Store.activityFeed = ActivityFeed.Issues
            const page = makePage()
            compare(text(page, "activityFeedCount"), "2 issues")
            verify(!findChild(page, "issuesEmptyState").visible)
            const button = findChild(page, "issueAction")
            verify(button)
            fixture.clearLog()
            mouseClick(button)
            compare(fixture.written("isDiscovering"), ["true"], "a discovery issue scans again")
        }

        // The feed is one Tab stop: Down twice and Return open the third
        // issue, and the next Tab leaves the feed, its buttons passed over.
        function test_theKeyboardOpensTheThirdIssueAndTabMovesOn() {
            fixture.setServerRecords(["alpha", "beta", "gamma"].map(name => (
                { name: name, isActive: true, checked: true, health: "Offline" })))
            Store.activityFeed = ActivityFeed.Issues
            const page = makePage()
            compare(text(page, "activityFeedCount"), "3 issues")
            const picker = findChild(page, "activityFeedPicker")
            picker.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            const keys = findChild(page, "feedKeyboard")
            verify(keys.activeFocus, "the feed is the next Tab stop")
            compare(keys.currentIndex, 0, "reached with nothing chosen: the first row")
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(keys.currentIndex, 2)
            const rows = findChild(page, "issuesFeed")
            verify(rows.itemAtIndex(2).children[0].keyboardCurrent, "the third row shows the ring")
            keyClick(Qt.Key_Return)
            compare(Store.selection, Section.Servers)
            compare(String(Store.selectedServerID), fixture.serverID("gamma"))
            keyClick(Qt.Key_Tab)
            verify(!keys.activeFocus, "Tab moves on")
            verify(!findChild(page, "issueAction").activeFocus, "past the rows' buttons")
        }

        // The keyboard's row is an index of the feed's own: rows that come
        // and go under it, with their transitions, leave it valid.
        function test_theKeyboardsRowOutlivesTheFeedsChanges() {
            VelmoMotion.reduceMotion = false
            fixture.setActivityEvents(5)
            const page = makePage()
            const keys = findChild(page, "feedKeyboard")
            keys.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_End)
            compare(keys.currentIndex, 4)
            fixture.setActivityEvents(2)
            tryCompare(keys, "currentIndex", -1, 1000, "its row is gone")
            // The fixture's events are new each time: the feed empties on
            // the way, and the keyboard with it.
            keys.forceActiveFocus(Qt.TabFocusReason)
            compare(keys.currentIndex, 0)
            keyClick(Qt.Key_Down)
            compare(keys.currentIndex, 1)
            fixture.setActivityEvents(40)
            tryCompare(keys, "count", 40)
            keys.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_PageDown)
            verify(keys.currentIndex > 0)
            keyClick(Qt.Key_Return)
            wait(400)
            VelmoMotion.reduceMotion = true
        }

        function test_theConfigurationFeedCountsItsEvents() {
            const page = makePage()
            compare(Store.activityFeed, ActivityFeed.Configuration)
            compare(text(page, "activityFeedCount"), "0 events")
            compare(text(page, "activityScopeLabel"), "Local history only")
            fixture.setActivityEvents(1)
            tryCompare(findChild(page, "activityFeedCount"), "text", "1 event")
            fixture.setActivityEvents(1000)
            tryCompare(findChild(page, "activityFeedCount"), "text", "1000 events")
            tryVerify(() => findChild(page, "activityTypeChip") !== null)
            compare(findChild(page, "activityTypeChip").text, "Security", "the first event's symbol is a key")
        }

        function test_switchingToRoutedCallsLoadsThemEachTime() {
            const page = makePage()
            fixture.clearLog()
            const picker = findChild(page, "activityFeedPicker")
            mouseClick(findChild(picker, "segment2"))
            compare(Store.activityFeed, ActivityFeed.RoutedCalls)
            compare(fixture.backgroundJobsStarted(), 1, "one load of the log")
            mouseClick(findChild(picker, "segment1"))
            compare(Store.activityFeed, ActivityFeed.Configuration)
            compare(fixture.backgroundJobsStarted(), 1, "the configuration feed loads nothing")
            mouseClick(findChild(picker, "segment2"))
            compare(fixture.backgroundJobsStarted(), 2)
        }

        // A page of a thousand events and two hundred calls opens with the
        // rows of its one shown feed; a feed shown once keeps its rows.
        function test_onlyTheShownFeedsBuildTheirRows() {
            fixture.setActivityEvents(1000)
            fixture.setRoutedCalls(200)
            const page = makePage()
            const configuration = findChild(page, "configurationFeed")
            verify(configuration)
            compare(configuration.count, 1000)
            compare(findChild(page, "routedFeed"), null, "the hidden routed feed builds no rows")
            compare(findChild(page, "routedCallRow"), null)
            compare(findChild(page, "issuesFeed"), null)

            // A feed not built yet is built in the background while the one
            // before it stays on screen.
            Store.activityFeed = ActivityFeed.RoutedCalls
            fixture.runUntilIdle()
            verify(configuration.visible)
            tryVerify(() => findChild(page, "routedFeed") !== null && findChild(page, "routedFeed").visible)
            const routed = findChild(page, "routedFeed")
            tryVerify(() => findChild(page, "routedCallRow") !== null)
            verify(!configuration.visible)
            Store.activityFeed = ActivityFeed.Configuration
            compare(findChild(page, "configurationFeed"), configuration, "the feed shown before is kept")
            verify(configuration.visible)
            compare(findChild(page, "routedFeed"), routed)
        }

        function test_routedCallsShowTheirRowsOrTheEmptyState() {
            Store.activityFeed = ActivityFeed.RoutedCalls
            const page = makePage()
            verify(findChild(page, "routedEmptyState").visible)
            compare(text(page, "activityFeedCount"), "0 calls")
            fixture.setRoutedCalls(3)
            Store.activityFeed = ActivityFeed.Configuration
            Store.activityFeed = ActivityFeed.RoutedCalls
            fixture.runUntilIdle()
            tryCompare(findChild(page, "activityFeedCount"), "text", "3 calls")
            verify(!findChild(page, "routedEmptyState").visible)
            tryVerify(() => findChild(page, "routedCallTitle") !== null)
            compare(text(page, "routedCallTitle"), "github \u00B7 create_issue")
        }

        // Each page keeps the calls it loaded itself: a new page starts with
        // none, shows its empty state and 0 calls until its own load ends,
        // and a page's later load changes no other page's list.
        function test_aNewPageStartsWithoutTheCallsOfTheLastOne() {
            fixture.setRoutedCalls(3)
            Store.activityFeed = ActivityFeed.RoutedCalls
            const first = makePage()
            fixture.runUntilIdle()
            tryCompare(findChild(first, "activityFeedCount"), "text", "3 calls")
            fixture.setRoutedCalls(5)
            const second = makePage()
            compare(text(second, "activityFeedCount"), "0 calls", "nothing before its own load")
            verify(findChild(second, "routedEmptyState").visible)
            fixture.runUntilIdle()
            tryCompare(findChild(second, "activityFeedCount"), "text", "5 calls")
            compare(text(first, "activityFeedCount"), "3 calls", "the first page keeps what it loaded")
        }

        // The configuration feed has no empty state: with no events its
        // panel stays; the routed calls' empty state stands without one.
        function test_theEmptyConfigurationFeedKeepsItsPanel() {
            const page = makePage()
            const configuration = findChild(page, "configurationFeed")
            compare(configuration.count, 0)
            verify(findChild(configuration, "feedPanel").visible)
            Store.activityFeed = ActivityFeed.RoutedCalls
            fixture.runUntilIdle()
            tryVerify(() => findChild(page, "routedFeed") !== null)
            verify(!findChild(findChild(page, "routedFeed"), "feedPanel").visible)
        }
    }
}
