import QtQuick
import QtTest
import Velmo

// The skills page on the real store: the search settles once after a
// pause in typing, a removal asks first, the selection outlives a sync,
// the browse mode ranks and counts the catalog, and the link bar judges
// what is typed.
Item {
    id: container

    width: 1200
    height: 760

    Component {
        id: pageComponent
        Item {
            anchors.fill: parent
            SkillsView {
                anchors.fill: parent
            }
            RootModals {
                anchors.fill: parent
            }
        }
    }

    SignalSpy {
        id: rowsSpy
        signalName: "installedRowsChanged"
    }

    Component {
        id: barComponent
        SkillURLInstallerBar {
            width: 600
            status: ({ kind: "idle" })
        }
    }
    Component {
        id: sectionComponent
        SkillInspectorGroup {
            width: 320
            title: "Deployed to"
            Rectangle { width: 320; height: 40 }
        }
    }
    Component {
        id: searchComponent
        Column {
            property alias search: search
            SearchField { id: search; placeholder: "Search installed skills" }
            Rectangle { objectName: "elsewhere"; width: 20; height: 20; activeFocusOnTab: true }
        }
    }

    // The link bar's and the search field's motion, read on the held clock.
    TestCase {
        name: "SkillsMotion"
        when: windowShown

        function init() {
            MotionClock.hold()
            VelmoMotion.reduceMotion = false
        }
        function cleanup() {
            VelmoMotion.reduceMotion = true
            MotionClock.release()
        }

        // Every change of the verdict and of the status is animated for
        // 0.16 s; the message line comes and goes with a fade and a slide
        // from the top edge, the bar growing with it.
        function test_theLinkBarsChangesRunForSixteenHundredthsOfASecond() {
            const bar = createTemporaryObject(barComponent, container)
            const reveal = findChild(bar, "linkMessageReveal")
            const indicator = findChild(bar, "linkIndicator")
            const text = findChild(bar, "linkMessageText")
            const restingHeight = bar.height
            bar.urlText = "https://github.com/acme/skills"
            MotionClock.advance(0)
            compare([reveal.progress, indicator.opacity, bar.height], [0, 0, restingHeight],
                    "a first verdict starts unseen, the bar at its old height")
            MotionClock.advance(140)
            verify(reveal.progress > 0 && reveal.progress < 1 && indicator.opacity < 1, "still coming just before the end")
            MotionClock.advance(20)
            compare([reveal.progress, indicator.opacity], [1, 1])
            // The bar lays its rows out anew in a later polish.
            tryVerify(() => reveal.height > 10, 1000, "the line stands in full")
            tryVerify(() => bar.height > restingHeight + 9, 1000, "the bar grew by the line and its spacing")

            bar.urlText = "not a link"
            MotionClock.advance(0)
            const healthy = String(AppTheme.healthy)
            compare([indicator.opacity, String(text.color)], [0, healthy], "an invalid verdict starts from the valid look")
            MotionClock.advance(80)
            verify(String(text.color) !== healthy && String(text.color) !== String(AppTheme.warning))
            MotionClock.advance(80)
            compare([indicator.opacity, String(text.color)], [1, String(AppTheme.warning)])

            bar.status = { kind: "installing" }
            MotionClock.advance(0)
            compare(indicator.opacity, 0, "the loader fades in")
            compare(text.text, "Inspecting the repository and downloading the skill folder...")
            MotionClock.advance(160)
            compare([indicator.opacity, String(text.color)], [1, String(AppTheme.secondaryText)])

            bar.status = { kind: "idle" }
            bar.urlText = ""
            MotionClock.advance(0)
            compare(reveal.progress, 1, "the line starts to go from where it stood")
            compare(text.text, "Paste a complete HTTPS GitHub repository or skill-folder URL.", "with its last message")
            MotionClock.advance(160)
            compare([reveal.progress, reveal.visible, reveal.height], [0, false, 0])
            tryCompare(bar, "height", restingHeight)

            VelmoMotion.reduceMotion = true
            bar.urlText = "https://github.com/acme/skills"
            compare([reveal.progress, indicator.opacity, String(text.color)], [1, 1, healthy],
                    "under reduced motion in the same frame")
        }

        // The border and the glass follow the focus over 0.12 s.
        function test_theSearchFieldsFocusChangeRunsForTwelveHundredthsOfASecond() {
            const column = createTemporaryObject(searchComponent, container)
            const box = column.search
            const glass = findChild(box, "searchGlass")
            const resting = [String(box.border.color), box.border.width, String(glass.color)]
            findChild(box, "searchEntry").forceActiveFocus()
            verify(box.focused)
            const focused = [String(AppTheme.accent), 1.4, String(AppTheme.accentBright)]
            MotionClock.advance(0)
            compare([String(box.border.color), box.border.width, String(glass.color)], resting, "it starts unfocused")
            MotionClock.advance(60)
            verify(box.border.width > 1 && box.border.width < 1.4)
            verify(String(glass.color) !== resting[2] && String(glass.color) !== focused[2])
            MotionClock.advance(60)
            compare([String(box.border.color), box.border.width, String(glass.color)], focused)

            findChild(column, "elsewhere").forceActiveFocus()
            MotionClock.advance(120)
            compare([String(box.border.color), box.border.width, String(glass.color)], resting)

            VelmoMotion.reduceMotion = true
            findChild(box, "searchEntry").forceActiveFocus()
            compare([String(box.border.color), box.border.width, String(glass.color)], focused,
                    "under reduced motion in the same frame")
        }

        // Ctrl+A selects the whole text, with or without more modifiers
        // held, and types nothing.
        function test_theSelectAllKeySelectsTheWholeSearch_data() {
            return [
                { tag: "Ctrl+A", keys: "ctrl+a" },
                { tag: "Ctrl+Shift+A", keys: "ctrl+shift+a" },
                { tag: "Ctrl+Alt+A", keys: "ctrl+alt+a" },
            ]
        }
        function test_theSelectAllKeySelectsTheWholeSearch(data) {
            const column = createTemporaryObject(searchComponent, container)
            const entry = findChild(column.search, "searchEntry")
            column.search.text = "code review"
            entry.forceActiveFocus()
            entry.cursorPosition = 4
            keySequence(data.keys)
            compare([entry.text, entry.selectedText], ["code review", "code review"])
        }

        // Without the focus a long search is cut at its tail; with it the
        // whole text is there to edit.
        function test_aLongSearchIsCutAtItsTailWithoutTheFocus() {
            const column = createTemporaryObject(searchComponent, container)
            const tail = findChild(column.search, "searchTail")
            const entry = findChild(column.search, "searchEntry")
            column.search.text = "short"
            verify(!tail.visible, "a text that fits is shown as it is")
            column.search.text = "a search text far too long for the box it stands in, so it is cut"
            verify(tail.visible)
            verify(tail.truncated, "cut at its end")
            compare(String(entry.color), String(Qt.rgba(0, 0, 0, 0)))
            entry.forceActiveFocus()
            verify(!tail.visible, "the entry draws itself while it edits")
            compare(String(entry.color), String(AppTheme.primaryText))
        }

        // Both inspectors' sections open and close in 0.16 s even under
        // reduced motion: the installed skill's with an unturned chevron
        // in the label's colour that shows its state, on an ease in and
        // out; the catalog skill's with a fainter chevron that turns, on an
        // ease-out.
        function test_aSkillSectionFoldsInSixteenHundredthsOfASecondWhateverTheMotionSetting_data() {
            return [
                { tag: "installed skill", swaps: true, chevronSize: 9, chevronColor: AppTheme.secondaryText,
                  titleGap: 6, panelGap: 8, halfway: [0.45, 0.55], openRotation: 0 },
                { tag: "catalog skill", swaps: false, chevronSize: 8.5, chevronColor: AppTheme.tertiaryText,
                  titleGap: 7, panelGap: 7, halfway: [0.6, 0.9], openRotation: 90 },
            ]
        }
        function test_aSkillSectionFoldsInSixteenHundredthsOfASecondWhateverTheMotionSetting(data) {
            VelmoMotion.reduceMotion = true
            const group = createTemporaryObject(sectionComponent, container, { swapsChevron: data.swaps })
            const chevron = findChild(group, "groupLeadingChevron")
            const title = findChild(group, "groupTitle")
            const fold = findChild(group, "groupFold")
            const header = findChild(group, "groupHeader-Deployed to")
            compare([chevron.size, String(chevron.color)], [data.chevronSize, String(data.chevronColor)])
            compare(title.x - (chevron.x + chevron.width), data.titleGap)
            compare(fold.y - header.height, data.panelGap)
            compare([chevron.name, chevron.rotation], [data.swaps ? "chevron.down" : "chevron.right", data.openRotation])

            group.open = false
            MotionClock.advance(0)
            compare(group.progress, 1, "it starts from the open state, reduced motion or not")
            MotionClock.advance(80)
            verify(1 - group.progress > data.halfway[0] && 1 - group.progress < data.halfway[1],
                   "halfway in time: " + (1 - group.progress))
            MotionClock.advance(80)
            compare(group.progress, 0)
            verify(!fold.visible)
            compare([chevron.name, chevron.rotation], ["chevron.right", 0])
        }
    }

    TestCase {
        name: "SkillsView"
        when: windowShown

        property var page
        property var model

        function init() {
            fixture.reset()
            PageSheets.dismiss(PageSheets.SkillRemoval)
            Store.selection = Section.Skills
            fixture.setLibrarySkills(["alpha", "beta", "pdf-tools"])
            page = createTemporaryObject(pageComponent, container)
            verify(page)
            model = findChild(page, "skillsModel")
            verify(model)
        }

        function item(name) {
            const found = findChild(page, name)
            verify(found, name)
            return found
        }
        // By name: the library lists the newest first, and these were all
        // written within the same moment.
        function rowNames() { return model.installedRows.map(row => row.name).sort() }

        function test_typingSettlesTheListOnceAfterThePause() {
            compare(rowNames(), ["alpha", "beta", "pdf-tools"])
            const entry = findChild(item("installedSearch"), "searchEntry")
            mouseClick(entry)
            rowsSpy.target = model
            rowsSpy.clear()
            keyClick(Qt.Key_P)
            keyClick(Qt.Key_D)
            keyClick(Qt.Key_F)
            compare(model.searchText, "pdf", "every keystroke reaches the search text")
            compare(rowsSpy.count, 0, "the list waits for the pause")
            tryCompare(rowsSpy, "count", 1, 1000)
            compare(rowNames(), ["pdf-tools"])
            compare(item("installedCount").text, "1 skill")
            wait(300)
            compare(rowsSpy.count, 1, "one change for the whole burst")

            mouseClick(findChild(item("installedSearch"), "clearSearch"))
            tryVerify(() => model.installedRows.length === 3, 1000)
            compare(item("installedCount").text, "3 skills")
        }

        function test_removalAsksFirstAndOnlyRemovesOnConfirmation() {
            const alert = item("skillRemovalAlert")
            mouseClick(findChild(item("installedSkillRow-beta"), "removeSkill"))
            tryVerify(() => alert.visible)
            compare(findChild(alert.contentItem, "alertMessage").text,
                    "beta will be backed up, then removed from the canonical library and every supported client skill folder.")
            mouseClick(findChild(alert.contentItem, "cancelSkillRemoval"))
            tryVerify(() => !alert.visible)
            compare(PageSheets.requested, PageSheets.None)
            fixture.runUntilIdle()
            compare(rowNames(), ["alpha", "beta", "pdf-tools"], "cancel leaves the library alone")

            mouseClick(findChild(item("installedSkillRow-beta"), "removeSkill"))
            tryVerify(() => alert.visible)
            mouseClick(findChild(alert.contentItem, "confirmSkillRemoval"))
            compare(PageSheets.requested, PageSheets.None, "the alert closes before the removal runs")
            fixture.runUntilIdle()
            tryVerify(() => model.installedRows.length === 2)
            compare(rowNames(), ["alpha", "pdf-tools"])
        }

        function test_escapeClosesTheRemovalQuestionWithoutRemoving() {
            const alert = item("skillRemovalAlert")
            mouseClick(findChild(item("installedSkillRow-alpha"), "removeSkill"))
            tryVerify(() => alert.visible)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !alert.visible)
            compare(PageSheets.requested, PageSheets.None)
            fixture.runUntilIdle()
            compare(model.installedRows.length, 3)
        }

        function test_theSelectionSurvivesASync() {
            const beta = item("installedSkillRow-beta")
            verify(!beta.selected)
            mouseClick(beta)
            compare(Store.selectedSkill.name, "beta")
            verify(beta.selected)
            fixture.runUntilIdle()
            tryCompare(findChild(item("installedInspector"), "cardName"), "text", "beta")

            mouseClick(item("syncSkills"))
            fixture.runUntilIdle()
            compare(Store.workspaceNotice, "Synced 3 skills to 3 clients. Restart or reload clients to pick them up.")
            compare(Store.selectedSkill.name, "beta")
            tryVerify(() => item("installedSkillRow-beta").selected)
            verify(!item("installedSkillRow-alpha").selected)
            const inspector = item("installedInspector")
            compare(findChild(inspector, "cardName").text, "beta")
            tryCompare(findChild(findChild(inspector, "deployment-Claude Code"), "deploymentState"), "word", "Synced")
        }

        function test_anEmptyLibraryShowsTheEmptyStateAndCannotSync() {
            fixture.setLibrarySkills([])
            compare(model.installedRows.length, 0)
            verify(item("installedEmptyState").visible)
            compare(item("installedCount").text, "0 skills")
            verify(!item("syncSkills").enabled)
            mouseClick(item("browseSkills"))
            compare(model.mode, SkillsViewModel.Browse)
        }

        function test_browseRanksCountsAndSelectsTheCatalog() {
            fixture.setMarketplaceSkills([
                { id: "deploy-low", name: "deploy zeta", starsCount: 1, starsLabel: "1" },
                { id: "deploy-high", name: "deploy omega", starsCount: 40, starsLabel: "40" },
                { id: "pdf", name: "pdf", starsCount: 900 },
            ])
            Store.selectedMarketplaceSkillID = "pdf"
            model.mode = SkillsViewModel.Browse
            tryVerify(() => findChild(page, "browseSkillsPane") !== null)
            compare(item("marketplaceCount").text, "3 skills")
            compare(model.marketplaceRows.map(row => row.id), ["deploy-low", "deploy-high", "pdf"])

            model.searchText = "deploy"
            tryCompare(item("marketplaceCount"), "text", "2 matches", 1000)
            compare(model.marketplaceRows.map(row => row.id), ["deploy-high", "deploy-low"])
            compare(model.selectedMarketplaceSkill.id, "deploy-high", "the chosen skill is hidden: the first shown")
            compare(Store.selectedMarketplaceSkillID, "pdf", "the store keeps the chosen id")

            model.searchText = "zzz"
            tryCompare(item("marketplaceCount"), "text", "0 matches", 1000)
            verify(item("browseEmptyState").visible)
            compare(model.selectedMarketplaceSkill, undefined)

            model.searchText = ""
            tryCompare(item("marketplaceCount"), "text", "3 skills", 1000)
            compare(model.selectedMarketplaceSkill.id, "pdf", "clearing the search brings the choice back")
            compare(findChild(item("marketplaceInspector"), "cardName").text, "pdf")

            const high = item("marketplaceSkillRow-deploy-high")
            tryVerify(() => high.parent.y > 0, 1000, "the rebuilt list is laid out")
            mouseClick(high)
            compare(Store.selectedMarketplaceSkillID, "deploy-high")
            verify(high.selected, "the clicked row stays and shows the choice")
            compare(findChild(item("marketplaceInspector"), "cardName").text, "deploy omega")

            fixture.clearLog()
            mouseClick(findChild(item("marketplaceSkillRow-deploy-low"), "downloadSkill"))
            compare(Store.selectedMarketplaceSkillID, "deploy-low", "a download chooses its skill first")
            verify(Store.isWorkspaceBusy, "and starts the install")
        }

        // The library holds pdf-tools, the folder the catalog's "PDF Tools"
        // installs into; a known update speaks before that.
        function test_aCatalogSkillInTheLibraryShowsInstalledUnlessAnUpdateIsKnown() {
            fixture.setMarketplaceSkills([{ id: "pdf", name: "PDF Tools" }, { id: "docx", name: "Docx" }])
            Store.selectedMarketplaceSkillID = "pdf"
            model.mode = SkillsViewModel.Browse
            compare(model.marketplaceRows.map(row => row.action), ["installed", "download"])
            tryVerify(() => findChild(page, "marketplaceInspector") !== null)
            verify(item("inspectorInstalledState").visible)
            verify(findChild(item("marketplaceSkillRow-pdf"), "installedState").visible)

            fixture.setMarketplaceSkillUpdateIDs(["pdf"])
            compare(model.marketplaceRows.map(row => row.action), ["update", "download"])
            verify(!item("inspectorInstalledState").visible)
            compare(item("inspectorUpdateSkill").text, "Update")
            verify(findChild(item("marketplaceSkillRow-pdf"), "updateSkill").visible)
        }

        // Return on a focused list: a catalog row downloads its skill, as
        // its button does, and one already installed is only chosen; a
        // library row, whose one button removes, opens its details.
        function test_returnRunsTheRowsPrimaryAction() {
            fixture.setMarketplaceSkills([{ id: "pdf", name: "PDF Tools" }, { id: "docx", name: "Docx" }])
            Store.selectedMarketplaceSkillID = "pdf"
            model.mode = SkillsViewModel.Browse
            tryVerify(() => findChild(page, "marketplaceSkillListKeyboard") !== null)
            const catalogKeys = item("marketplaceSkillListKeyboard")
            catalogKeys.forceActiveFocus(Qt.TabFocusReason)
            compare(Store.selectedMarketplaceSkillID, "pdf")
            keyClick(Qt.Key_Return)
            verify(!Store.isWorkspaceBusy, "an installed skill is not downloaded again")
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(Store.selectedMarketplaceSkillID, "docx")
            verify(Store.isWorkspaceBusy, "Return starts the download")
            Store.isWorkspaceBusy = false

            model.mode = SkillsViewModel.Installed
            tryVerify(() => findChild(page, "installedSkillListKeyboard") !== null)
            Store.showInspector = false
            item("installedSkillListKeyboard").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            verify(Store.showInspector, "the details open")
            compare(Store.selectedSkillID, model.installedRows[0].id)
        }

        function test_leavingBrowseDropsAPendingSearch() {
            model.mode = SkillsViewModel.Browse
            model.searchText = "alpha"
            model.mode = SkillsViewModel.Installed
            wait(300)
            compare(model.activeSearchText, "", "the pending search never landed")
            compare(model.installedRows.length, 3)
        }

        function test_theLinkBarJudgesWhatIsTyped() {
            const bar = item("skillURLBar")
            const field = findChild(bar, "skillURLField")
            const install = findChild(bar, "installSkillFromURL")
            verify(!findChild(bar, "linkMessage").visible, "nothing to say about an empty field")
            verify(!install.enabled)

            mouseClick(field)
            field.text = "http://github.com/acme/skills"
            compare(findChild(bar, "linkMessageText").text, "Paste a complete HTTPS GitHub repository or skill-folder URL.")
            verify(!install.enabled)
            keyClick(Qt.Key_Return)
            compare(fixture.backgroundJobsStarted(), 0, "Return does nothing for an invalid link")

            field.text = "https://github.com/acme/skills/tree/main/pdf"
            compare(findChild(bar, "linkMessageText").text, "Valid GitHub skill folder link. Ready to install.")
            verify(install.enabled)
            compare(model.skillURLText, "https://github.com/acme/skills/tree/main/pdf")
        }

        // A failed catalog load stands in the mode row, cut to one line at
        // its end, with the whole text as its tooltip.
        function test_aCatalogErrorIsCutInTheModeRowWithTheWholeTextAsItsTooltip() {
            const message = "Live MCP Market search unavailable; showing cached fallback. " +
                            "The catalog could not be reached and every later try failed the same way, " +
                            "so the list below is the one the last successful load brought."
            model.mode = SkillsViewModel.Browse
            tryVerify(() => findChild(page, "browseSkillsPane") !== null)
            Store.marketplaceSkillError = message
            const error = item("marketplaceError")
            const count = item("marketplaceCount")
            const modeSwitch = item("skillsModeSwitch")
            // The row lays itself out again in a later polish.
            tryVerify(() => error.width > 0 && error.width < error.implicitWidth)
            verify(count.mapToItem(page, count.width, 0).x <= item("browseSkillsPane").width, "the count stays in the pane")
            compare(error.lineCount, 1)
            verify(error.truncated, "the text is cut")
            const middle = target => target.mapToItem(page, 0, target.height / 2).y
            compare(Math.round(middle(error)), Math.round(middle(count)), "in the row of the mode and the count")
            verify(error.mapToItem(page, 0, 0).x >= modeSwitch.mapToItem(page, modeSwitch.width, 0).x,
                   "after the mode switch")
            verify(error.mapToItem(page, error.width, 0).x <= count.mapToItem(page, 0, 0).x, "before the count")
            mouseMove(error, error.width - 10, error.height / 2)
            const tip = item("marketplaceErrorToolTip")
            tryVerify(() => tip.item !== null)
            compare(tip.item.text, message)

            Store.marketplaceSkillError = null
            verify(!error.visible)
        }

        // Return installs a valid link as the Install button does, wherever
        // the focus is; an invalid link or a running install takes nothing.
        function test_returnInstallsAValidLinkFromAnywhereOnThePage_data() {
            return [
                { tag: "a valid link", link: "https://github.com/acme/skills/tree/main/pdf", installs: true },
                { tag: "an invalid link", link: "http://github.com/acme/skills", installs: false },
            ]
        }
        function test_returnInstallsAValidLinkFromAnywhereOnThePage(data) {
            const bar = item("skillURLBar")
            findChild(bar, "skillURLField").text = data.link
            item("installedSkillList").forceActiveFocus()
            fixture.clearLog()
            keyClick(Qt.Key_Return)
            compare(Store.isWorkspaceBusy, data.installs)
            compare(fixture.backgroundJobsStarted() > 0, data.installs)
            if (data.installs) {
                fixture.clearLog()
                keyClick(Qt.Key_Return)
                compare(fixture.backgroundJobsStarted(), 0, "not again while it runs")
                fixture.runUntilIdle()
            }
        }

        // Return typed into a field off the page (the command bar's) is that
        // field's own, even with a valid link waiting on the page.
        function test_returnOffThePageInstallsNothing() {
            findChild(item("skillURLBar"), "skillURLField").text = "https://github.com/acme/skills/tree/main/pdf"
            const elsewhere = createTemporaryQmlObject("import QtQuick; TextInput { width: 100; height: 20 }", container)
            elsewhere.forceActiveFocus()
            fixture.clearLog()
            keyClick(Qt.Key_Return)
            compare(Store.isWorkspaceBusy, false)
            compare(fixture.backgroundJobsStarted(), 0)
        }
    }
}
