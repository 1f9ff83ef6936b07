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
