import QtQuick
import QtTest
import Velmo

// Every page laid out at the widths a window takes, 960 to 2400: no text
// wider than its box, nothing outside the card that holds it, and the
// profiles page's template cards measured again as the width changes.
Item {
    id: container

    Component {
        id: windowComponent
        MainWindow {
            height: 800
        }
    }

    TestCase {
        name: "PageWidths"
        when: windowShown

        readonly property var widths: [960, 1000, 1200, 1600, 2400]
        readonly property var sections: [Section.Overview, Section.Servers, Section.Clients, Section.Secrets,
            Section.Audit, Section.Skills, Section.Prompts, Section.Hotkeys, Section.Instructions,
            Section.Activity, Section.Profiles, Section.Settings]
        property var window

        function initTestCase() {
            fixture.reset()
            fixture.setServerRecords([
                { name: "postgres-analytics-warehouse-replica", command: "npx -y @modelcontextprotocol/server-postgres postgresql://localhost/analytics", health: "Healthy", checked: true, sourceClients: ["Claude Desktop", "Cursor"] },
                { name: "github", command: "npx -y @modelcontextprotocol/server-github", secretNames: ["GITHUB_PERSONAL_ACCESS_TOKEN"], isActive: true },
                { name: "filesystem", command: "npx -y @modelcontextprotocol/server-filesystem", isDiscovered: true, sourceClients: ["Visual Studio Code"] }
            ])
            fixture.setClientRecords([{ name: "Claude Desktop", configPath: "/home/user/.config/Claude/claude_desktop_config.json" },
                                      { name: "Visual Studio Code", installed: false }])
            fixture.setPrompts([{ name: "Strict code review of every changed file in the pull request",
                                  summary: "Reviews the diff for security, correctness and style problems before merging",
                                  body: "Review {diff} for {goal} and {risk}", tags: ["code", "review", "security"],
                                  availableClients: ["Cursor", "Claude Code", "Codex"] }])
            fixture.setWorkModes([{ name: "Coding", summary: "Everyday development", serverNames: ["github"], isActive: true },
                                  { name: "Research", summary: "Reading and note taking", serverNames: [] }])
            fixture.setLibrarySkills(["pdf-processing", "release-notes-writer"])
            fixture.setConflict("postgres-analytics-warehouse-replica", true)
            fixture.setWorkspaceIssueCount(2)
            fixture.setActivityEvents(4)
        }
        function init() {
            window = createTemporaryObject(windowComponent, container)
            window.show()
        }

        function isCard(item) {
            return item instanceof SoftPanel || String(item.objectName).startsWith("templateCard-")
        }
        function isText(item) {
            return item.truncated !== undefined && item.elide !== undefined && item.text !== undefined
        }
        // Drawn outside their control on purpose.
        function isOutsideByDesign(item) {
            return item instanceof SoftShadow || item.objectName === "focusRing"
        }
        function describe(item) {
            return (item.objectName || String(item).split("(")[0]) + (isText(item) ? " \"" + item.text + "\"" : "")
        }

        // What is drawn wrong under `item`: texts wider than their box and
        // items outside the nearest card around them (a clipping item
        // between them and the card hides what lies outside it).
        function problems(root) {
            const found = []
            function walk(item, card) {
                if (!(item instanceof Item) || !item.visible || item.opacity === 0 || isOutsideByDesign(item)) return
                if (card && item.width > 0 && item.height > 0) {
                    const box = item.mapToItem(card, 0, 0, item.width, item.height)
                    if (box.x < -1 || box.y < -1 || box.x + box.width > card.width + 1 || box.y + box.height > card.height + 1)
                        found.push(describe(item) + " outside " + describe(card) + " " + card.width + "x" + card.height + " at " + JSON.stringify(box))
                }
                if (isText(item) && item.text !== "" && item.width > 0) {
                    const wider = item.wrapMode === Text.NoWrap && item.elide === Text.ElideNone
                        ? item.implicitWidth : item.contentWidth
                    if (wider > item.width + 1) found.push(describe(item) + " is " + wider + " wide in " + item.width)
                }
                const inner = isCard(item) ? item : item.clip ? null : card
                for (let index = 0; index < item.children.length; ++index) walk(item.children[index], inner)
            }
            walk(root, null)
            return found
        }

        function showPage(section) {
            Store.selection = section
            tryVerify(() => findChild(window.contentItem, "page-" + SidebarViewModel.sectionTitle(section)) !== null
                      && findChild(window.contentItem, "toolbarTitle").text === WorkbenchToolbarViewModel.title(section),
                      5000, SidebarViewModel.sectionTitle(section))
            // The page's own frame may be drawn already: ask for one more.
            window.update()
            waitForRendering(window.contentItem)
        }

        function test_everyPageFitsEveryWidth() {
            const found = []
            for (const width of widths) {
                window.width = width
                for (const section of sections) {
                    showPage(section)
                    for (const problem of problems(window.contentItem))
                        found.push(width + " " + SidebarViewModel.sectionTitle(section) + ": " + problem)
                }
            }
            for (const problem of found) console.warn(problem)
            compare(found.length, 0, "the problems listed above")
        }

        function cards() {
            return ["dev", "research", "design", "writing"].map(id => findChild(window.contentItem, "templateCard-" + id))
        }

        function test_theProfilesPageShowsItsCardsAndTheActivePill() {
            window.width = 960
            showPage(Section.Profiles)
            compare(cards().filter(card => card && card.visible).length, 4)
            const pill = findChild(window.contentItem, "activePill")
            verify(pill.visible, "the active work mode has its pill")
            compare(pill.text, "Active")
            const narrow = cards()
            compare(narrow[1].y, narrow[0].y, "two a row at 960")
            verify(narrow[2].y > narrow[0].y + narrow[0].height)

            // One row from 930 points of list: at 1200 the cards are narrow
            // and tall, at 2400 wide and shorter.
            window.width = 1200
            waitForRendering(window.contentItem)
            const tall = cards()[0].height
            window.width = 2400
            waitForRendering(window.contentItem)
            const wide = cards()
            for (const card of wide) {
                compare(card.y, wide[0].y, "one row at 2400")
                compare(card.height, wide[0].height, "equal heights")
            }
            const widened = wide[0].height
            verify(wide[0].height < tall, "shorter once wider")
            // A page made at 2400 measures its cards as the widened one does.
            Store.selection = Section.Overview
            showPage(Section.Overview)
            showPage(Section.Profiles)
            compare(cards()[0].height, widened)
            const list = findChild(window.contentItem, "profileListBox")
            const strip = findChild(window.contentItem, "templateStrip")
            verify(strip.mapToItem(null, 0, strip.height).y <= list.mapToItem(null, 0, 0).y,
                   "the cards stay above the saved work modes")
        }
    }
}
