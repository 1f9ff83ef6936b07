import QtQuick
import QtTest
import Velmo

// The overview page on the real store: the tiles' entrance by the launch
// phase, the search results in place of the dashboard, and the attention
// queue's buttons.
Item {
    id: container

    width: 1200
    height: 760

    Component {
        id: pageComponent
        OverviewPage {
            width: container.width
            height: container.height
        }
    }

    Component {
        id: sparklineComponent
        Sparkline {
            width: 150
            height: 44
            values: [0, 4, 2, 8]
            isRevealed: false
        }
    }

    // The entrance and the sparkline's reveal, read on the held clock.
    TestCase {
        name: "OverviewMotion"
        when: windowShown

        readonly property var tileNames: ["attentionQueue", "routedModeTile", "serversTile", "clientsStripTile",
                                          "securityTile", "activityStripTile"]

        function init() {
            fixture.reset()
            MotionClock.hold()
            VelmoMotion.reduceMotion = false
        }
        function cleanup() {
            VelmoMotion.reduceMotion = true
            MotionClock.release()
        }
        function near(actual, expected, what) {
            verify(Math.abs(actual - expected) < 0.01, what + ": " + actual + " against " + expected)
        }

        // Each tile rises, grows and fades in on the spring of 0.82 s and
        // damping 0.92, 80 ms after the one before it.
        function test_theTilesEnterOnTheSpringOneAfterAnother() {
            const page = createTemporaryObject(pageComponent, container, { launchPhase: 1 })
            const tiles = tileNames.map(name => findChild(page, name))
            page.launchPhase = 2
            MotionClock.advance(0)
            for (const tile of tiles) compare(tile.entrance, 0, tile.objectName + " starts hidden")
            MotionClock.advance(200)
            tiles.forEach((tile, index) => {
                const expected = index * 80 < 200 ? VelmoMotion.springValue(0.82, 0.92, 200 - index * 80) : 0
                near(tile.entrance, expected, tile.objectName)
            })
            const last = tiles[5]
            compare([last.opacity, last.transform[0].xScale, last.transform[1].y], [0, 0.965, 16],
                    "the last waits 0.4 s, lower and smaller")
            MotionClock.advance(400)
            near(last.entrance, VelmoMotion.springValue(0.82, 0.92, 200), "the last one's spring")
            near(last.transform[0].xScale, 0.965 + 0.035 * last.entrance, "its scale")
            near(last.transform[1].y, 16 * (1 - last.entrance), "its rise")
            MotionClock.advance(VelmoMotion.springDuration(0.82, 0.92))
            for (const tile of tiles) compare([tile.entrance, tile.transform[1].y], [1, 0], tile.objectName + " rests")

            VelmoMotion.reduceMotion = true
            page.launchPhase = 1
            MotionClock.advance(0)
            MotionClock.advance(200)
            for (const tile of tiles) compare(tile.entrance, 0)
            page.launchPhase = 2
            MotionClock.advance(0)
            MotionClock.advance(100)
            for (const tile of tiles) {
                verify(tile.entrance > 0.5 && tile.entrance < 1, "under reduced motion all fade together")
                compare([tile.transform[0].xScale, tile.transform[1].y], [1, 0], "without moving")
            }
            MotionClock.advance(100)
            for (const tile of tiles) compare(tile.entrance, 1)
        }

        // The line draws along its length over 1.2 s, and the end dot
        // springs in (0.45 s, damping 0.82) from 1.02 s.
        function test_theSparklineDrawsAlongItsLengthAndItsDotSpringsIn() {
            const sparkline = createTemporaryObject(sparklineComponent, container)
            const line = findChild(sparkline, "sparklineLine")
            const dot = findChild(sparkline, "sparklineDot")
            compare([line.drawnPoints.length, dot.opacity, dot.scale], [0, 0, 0.9], "hidden before the reveal")
            sparkline.isRevealed = true
            MotionClock.advance(0)
            MotionClock.advance(600)
            const progress = sparkline.lineProgress
            verify(progress > 0 && progress < 1)
            compare(JSON.stringify(line.drawnPoints),
                    JSON.stringify(SparklineGeometry.lineUpTo(sparkline.values, 150, 44, progress)),
                    "the line ends where its share of the length ends")
            const drawnEnd = line.drawnPoints[line.drawnPoints.length - 1]
            verify(drawnEnd.y > 0, "not at the newest point yet: along the path, not a clip from the left")
            MotionClock.advance(410)
            compare(dot.opacity, 0, "the dot waits until 1.02 s")
            MotionClock.advance(110)
            near(dot.opacity, VelmoMotion.springValue(0.45, 0.82, 100), "the dot's spring")
            near(dot.scale, 0.9 + 0.1 * dot.opacity, "with its scale")
            MotionClock.advance(VelmoMotion.springDuration(0.45, 0.82))
            compare([dot.opacity, dot.scale, line.drawnPoints.length], [1, 1, 4])

            VelmoMotion.reduceMotion = true
            sparkline.isRevealed = false
            compare([dot.opacity, line.drawnPoints.length], [1, 4], "under reduced motion it stays drawn")
        }
    }

    TestCase {
        name: "OverviewPage"
        when: windowShown

        readonly property var tileNames: ["attentionQueue", "routedModeTile", "serversTile", "clientsStripTile",
                                          "securityTile", "activityStripTile"]

        function init() {
            fixture.reset()
        }

        function makePage(phase) {
            const page = createTemporaryObject(pageComponent, container, { launchPhase: phase })
            verify(page)
            return page
        }

        function tiles(page) {
            return tileNames.map(name => findChild(page, name))
        }

        function repeaterCount(page, name) {
            const repeater = findChild(page, name)
            return repeater ? repeater.count : -1
        }

        function test_tilesWaitForTheCardsThenAllComeAtOnceWithReducedMotion() {
            verify(VelmoMotion.reduceMotion)
            const page = makePage(1)
            for (const tile of tiles(page)) {
                verify(tile, "every tile is there")
                compare(tile.opacity, 0, tile.objectName + " is hidden before the cards")
                verify(!tile.enabled, tile.objectName + " takes no clicks while hidden")
            }
            page.launchPhase = 2
            // A fade of 0.2 s, with no stagger: all six are in well before
            // the last of a staggered entrance would have started.
            wait(260)
            for (const tile of tiles(page)) {
                compare(tile.opacity, 1, tile.objectName)
                verify(tile.enabled)
            }
        }

        function test_aPageMadeAfterTheEntranceShowsEverythingAtOnce() {
            const page = makePage(4)
            for (const tile of tiles(page)) compare(tile.opacity, 1, tile.objectName)
            verify(findChild(page, "routedModeTile").plotsVisible)
        }

        function test_theSearchListsAtMostNineteenRowsInGroupOrder() {
            fixture.setSearchableWorkspace(6)
            const page = makePage(4)
            Store.searchText = "  git "
            tryVerify(() => findChild(page, "overviewSearchResults").visible)
            verify(!findChild(page, "overviewDashboard").visible)
            const rows = page.overview.searchRows
            compare(rows.length, 19)
            compare(rows.map(row => row.destination),
                    [Section.Servers, Section.Servers, Section.Servers, Section.Servers,
                     Section.Clients, Section.Clients, Section.Clients, Section.Clients,
                     Section.Secrets, Section.Secrets, Section.Secrets, Section.Secrets,
                     Section.Prompts, Section.Prompts, Section.Prompts, Section.Prompts,
                     Section.Activity, Section.Activity, Section.Activity])
            compare(rows[0].title, "git server 1")
            compare(repeaterCount(page, "searchRows"), 19)

            Store.searchText = " \n "
            tryVerify(() => findChild(page, "overviewDashboard").visible)
        }

        function test_aSearchRowOpensItsSectionAndKeepsTheSearch() {
            fixture.setSearchableWorkspace(1)
            const page = makePage(4)
            Store.searchText = "git key"
            tryCompare(page.overview.searchRows, "length", 1)
            const row = findChild(page, "searchRow")
            verify(row)
            mouseClick(row)
            compare(Store.selection, Section.Secrets)
            compare(Store.searchText, "git key")
        }

        function test_aSearchWithoutMatchesShowsTheEmptyState() {
            const page = makePage(4)
            Store.searchText = "nothing here"
            tryVerify(() => findChild(page, "searchEmptyState").visible)
            verify(findChild(page, "searchEmptyState").height >= 220)
        }

        function test_fiveIssuesShowThreeRowsAndTheRestOpenTheIssuesFeed() {
            fixture.setWorkspaceIssueCount(5)
            const page = makePage(4)
            tryCompare(page.overview.attention, "totalCount", 5)
            compare(page.overview.attention.rows.length, 3)
            const overflow = findChild(page, "attentionOverflow")
            verify(overflow.visible)
            compare(overflow.text, "+ 2 more")
            mouseClick(overflow)
            compare(Store.activityFeed, ActivityFeed.Issues)
            compare(Store.selection, Section.Activity)
        }

        function test_anEmptyQueueIsAllClear() {
            const page = makePage(4)
            verify(findChild(page, "attentionAllClear").visible)
            compare(findChild(page, "attentionFooter").text, "Nothing needs you. Velmo is watching.")
            compare(page.overview.attention.label, "Needs Attention \u00B7 0")
        }

        function test_keepCurrentDismissesTheConflictAndUseNeedsTheIncomingDefinition() {
            fixture.setConflict("github", false)
            const page = makePage(4)
            tryCompare(page.overview.attention, "totalCount", 1)
            const use = findChild(page, "attentionAction")
            verify(!use.enabled, "no incoming definition to use")
            const keep = findChild(page, "attentionSecondaryAction")
            verify(keep.enabled)
            mouseClick(keep)
            compare(Store.configurationConflicts.length, 0)
            tryVerify(() => findChild(page, "attentionAllClear").visible)
        }

        function test_useIncomingStartsTheStoresResolution() {
            fixture.setConflict("github", true)
            const page = makePage(4)
            tryCompare(page.overview.attention, "totalCount", 1)
            fixture.clearLog()
            mouseClick(findChild(page, "attentionAction"))
            verify(Store.isWorkspaceBusy, "the store resolves it in the background")
            verify(fixture.backgroundJobsStarted() > 0)
        }

        function test_theTilesLinksOpenTheirSections() {
            const page = makePage(4)
            const links = [["attentionHistoryLink", Section.Activity], ["serversOpenLink", Section.Servers],
                           ["clientsOpenLink", Section.Clients], ["securityAuditLink", Section.Audit],
                           ["activityViewAllLink", Section.Activity]]
            for (const [name, section] of links) {
                Store.selection = Section.Overview
                mouseClick(findChild(page, name))
                compare(Store.selection, section, name)
            }
        }

        function test_comingIntoViewAsksForSavingsAndRoutedCalls() {
            fixture.clearLog()
            makePage(4)
            verify(fixture.backgroundJobsStarted() >= 2)
        }
    }
}
