import QtQuick
import QtTest
import Velmo

// The setup screen on the store: its panel, its steps and footer, the
// import choice and what the import is asked for, and the ways out, each of
// which completes setup.
Item {
    id: container

    width: 1200
    height: 760

    Component {
        id: setupComponent
        OnboardingView {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "OnboardingView"
        when: windowShown

        property var view

        function init() {
            fixture.reset()
            Store.showOnboarding = true
            container.width = 1200
            container.height = 760
            view = createTemporaryObject(setupComponent, container)
            verify(view)
            // The preview the view asked for is never prepared here.
            compare(Store.isPreparingOnboarding, true)
            Store.isPreparingOnboarding = false
        }

        function cleanup() {
            VelmoMotion.reduceMotion = true
            MotionClock.release()
        }

        function child(name) {
            const found = findChild(view, name)
            verify(found, name)
            return found
        }
        function footerTitles() {
            return findChild(view, "onboardingViewModel").footerButtons.map(button => button.title)
        }
        function press(title) {
            // Buttons of an earlier footer go once the events are handled,
            // and new ones are where they are drawn once the panel's layout
            // has placed them for the next frame.
            wait(0)
            waitForItemPolished(child("onboardingFooter").parent)
            const button = child("footer-" + title)
            verify(button.enabled, title + " is enabled")
            mouseClick(button)
            // Setup's motion runs under reduced motion too: on the wall
            // clock the next page is there once it has come in.
            if (!MotionClock.held) {
                wait(0)
                tryVerify(() => !child("onboardingPageSwap").moving, 3000, "the page at rest")
            }
        }
        // A page built ahead joins the window as its step shows: its rows
        // are where they are drawn once every layout above them is placed.
        function clickPlaced(name) {
            wait(0)
            const item = child(name)
            for (let above = item; above; above = above.parent) waitForItemPolished(above)
            mouseClick(item)
        }
        function goToStep(step) {
            for (let index = 0; index < step; ++index) press("Continue")
            compare(child("onboardingViewModel").step, step)
        }
        function twoClientPreview() {
            fixture.setOnboardingPreview([{ name: "Cursor", configPath: "~/.cursor/mcp.json" },
                                          { name: "Claude Code", configPath: "~/.claude.json" },
                                          { name: "OpenAI Codex" }],
                                         [{ name: "docs", sourceClients: ["Cursor", "Claude Code"] },
                                          { name: "github", sourceClients: ["Cursor"] }],
                                         2, ["GITHUB_TOKEN"])
        }

        function test_thePanelKeepsItsMarginsUpToItsLargestSize_data() {
            return [{ tag: "1200 x 760", width: 1200, height: 760, panel: [880, 650] },
                    { tag: "960 x 640", width: 960, height: 640, panel: [880, 608] },
                    { tag: "30 x 20", width: 30, height: 20, panel: [0, 0] }]
        }
        function test_thePanelKeepsItsMarginsUpToItsLargestSize(data) {
            container.width = data.width
            container.height = data.height
            const panel = child("onboardingPanel")
            compare([panel.width, panel.height], data.panel)
            compare(panel.x, (data.width - panel.width) / 2, "centred")
        }

        function test_theWelcomeOpensTheStepsAndTheIndicatorFollows() {
            compare(child("stepName").text, "Welcome")
            compare(child("stepCapsule-0").width, 24)
            compare(child("stepCapsule-1").width, 8)
            compare(footerTitles(), ["Continue"], "setup has no way past the import")
            goToStep(3)
            compare(child("stepName").text, "Import selection")
            compare(child("stepCapsule-3").width, 24)
            compare(child("stepCapsule-2").color, AppTheme.accent)
            compare(child("stepCapsule-4").color, AppTheme.offline, "future steps show as glyphs")
            press("Back")
            compare(child("stepName").text, "Discovery")
        }

        function test_theSecurityPageSpeaksOfThisDesktopsKeyring() {
            goToStep(1)
            verify(child("explanation-System keyring"))
            compare(child("keychainNote").text.indexOf("Your desktop may ask you to allow keyring access."), 0)
        }

        function test_theDiscoveryPageWaitsForTheScan() {
            goToStep(2)
            compare(footerTitles(), ["Back", "Scan Again", "Continue"])
            verify(child("discoveryList").visible)
            verify(child("discoveryRow-Visual Studio Code"))
            Store.isDiscovering = true
            verify(child("discoveryScanning").visible)
            verify(child("discoveryScanning").height >= 260)
            verify(!child("footer-Continue").enabled)
            verify(!child("footer-Scan Again").enabled)
            Store.isDiscovering = false
            Store.isPreparingOnboarding = true
            verify(!child("footer-Continue").enabled, "the preview is still being prepared")
            verify(child("footer-Scan Again").enabled)
        }

        function test_theImportChoiceOffersDetectedClientsAndCountsWhatItTakes() {
            twoClientPreview()
            goToStep(3)
            verify(child("clientToggle-Cursor"))
            verify(child("clientToggle-Claude Code"))
            verify(!findChild(view, "clientToggle-OpenAI Codex"), "a client without a file is not offered")
            compare(child("importPreviewLine").text, "2 selected servers \u00B7 2 skills \u00B7 1 secret references")
            clickPlaced("toggle-Cursor")
            compare(child("importPreviewLine").text, "1 selected servers \u00B7 2 skills \u00B7 1 secret references")
            clickPlaced("toggle-Secrets into the system keyring")
            compare(child("importPreviewLine").text, "1 selected servers \u00B7 2 skills \u00B7 0 secret references")
            verify(!child("importPreviewSecretNames").visible)
        }

        function test_importingAsksTheStoreForTheShownChoiceAndShowsTheProgress() {
            twoClientPreview()
            goToStep(3)
            clickPlaced("toggle-Installed skills")
            press("Create Backup and Import")
            compare(child("onboardingViewModel").step, 4)
            compare(Store.isWorkspaceBusy, true)
            compare(Store.onboardingProgress.map(row => row.id),
                    ["backup", "client-Claude Code", "client-Cursor", "skills", "finish", "audit"])
            compare(Store.onboardingProgress[3].detail, "Skipped by choice")
            compare(footerTitles(), [], "nothing to press while the import runs")
            verify(child("progressRow-backup"))
        }

        function test_aRefusedImportIsReportedAndTheChoiceStays() {
            goToStep(3)
            Store.isWorkspaceBusy = true
            verify(!child("footer-Create Backup and Import").enabled, "the button waits for the store")
            child("onboardingViewModel").press(4)
            compare(child("onboardingViewModel").step, 3)
            verify(child("refusedNotice").visible)
            compare(Store.onboardingProgress, [])
        }

        function test_anImportWithIssuesOffersRetryAndTheSummary() {
            twoClientPreview()
            goToStep(3)
            press("Create Backup and Import")
            fixture.setOnboardingProgress([{ id: "backup", title: "Create recovery backup", detail: "/b", state: "Complete" },
                                           { id: "client-Cursor", title: "Import Cursor", detail: "Cursor: broken",
                                             state: "Needs attention" }])
            Store.isWorkspaceBusy = false
            fixture.setOnboardingSummary(4, "", ["Cursor: broken"])
            compare(footerTitles(), ["Retry", "Review Summary"])
            verify(child("recoverableIssues").visible)
            compare(findChild(child("progressRow-client-Cursor"), "progressState").text, "Needs attention")
            compare(findChild(child("progressRow-client-Cursor"), "progressDetail").color, AppTheme.warning)
            press("Review Summary")
            compare(child("stepName").text, "Complete")
            compare(findChild(child("metric-MCP Servers"), "metricValue").text, "4")
            compare(child("backupPath").text, "No backup was created.")
            press("Optional Tour")
            compare(child("stepName").text, "What you can do")
        }

        function test_theWaysOutCompleteSetupAtTheirSection_data() {
            return [{ tag: "Review First Deployment", step: 5, button: "Review First Deployment", section: Section.Clients },
                    { tag: "Start Using Velmo", step: 6, button: "Start Using Velmo", section: Section.Overview },
                    { tag: "a tour card", step: 6, card: 0, section: Section.Audit }]
        }
        function test_theWaysOutCompleteSetupAtTheirSection(data) {
            if (data.step >= 4) {
                goToStep(3)
                press("Create Backup and Import")
                Store.isWorkspaceBusy = false
                fixture.setOnboardingSummary(0, "/backup", [])
                press("Review Summary")
                if (data.step === 6) press("Optional Tour")
            }
            Store.selection = Section.Settings
            wait(0)
            if (data.card !== undefined) clickPlaced("tourCard-" + data.card)
            else press(data.button)
            compare(Store.showOnboarding, false)
            compare(Store.selection, data.section)
            verify(fixture.onboardingCompletedPreference())
            compare(Store.workspaceNotice, "Setup is complete. Review each supported client before its first sync.")
        }

        // Setup's motion runs whatever the motion setting: here under
        // reduced motion, on the held clock.
        function test_theNextPageSlidesInFromTheTrailingEdgeOnTheStepSpring() {
            MotionClock.hold()
            const swap = child("onboardingPageSwap")
            const duration = view.stepMotion.duration
            const welcome = swap.shown
            press("Continue")
            wait(0)
            MotionClock.advance(0)
            const next = swap.shown
            verify(next !== welcome, "a step change replaces the page")
            compare(next.opacity, 0, "the new page starts unseen")
            compare(next.transform[0].x, swap.width, "beyond the trailing edge")
            compare(welcome.opacity, 1)
            compare(child("stepCapsule-1").width, 8, "the indicator moves with the page")
            MotionClock.advance(duration / 4)
            verify(next.transform[0].x > 0 && next.transform[0].x < swap.width * 0.4,
                   "a spring is well on its way in a quarter of its time: " + next.transform[0].x)
            verify(child("stepCapsule-1").width > 8 && child("stepCapsule-1").width < 24)
            MotionClock.advance(duration)
            compare(next.opacity, 1)
            compare(next.transform[0].x, 0)
            compare(welcome.item, null, "the old page slid out past the leading edge and went")
            compare(welcome.transform[0].x, -swap.width)
            compare([child("stepCapsule-0").width, child("stepCapsule-1").width], [8, 24])
            compare(child("stepCapsule-1").color, AppTheme.accent)
            const appearance = Appearance.setting
            Appearance.setting = AppTheme.dark ? "light" : "dark"
            compare(child("stepCapsule-1").color, AppTheme.accent, "an appearance change recolours at once")
            compare(child("stepCapsule-2").color, AppTheme.offline)
            Appearance.setting = appearance

            const security = swap.shown
            press("Back")
            wait(0)
            MotionClock.advance(0)
            compare(swap.shown.transform[0].x, swap.width, "going back slides the same way")
            MotionClock.advance(duration)
            compare(security.item, null)
        }

        function test_thePanelComesInOnItsSpringWhateverTheMotionSetting() {
            MotionClock.hold()
            const panelView = createTemporaryObject(setupComponent, container)
            const panel = findChild(panelView, "onboardingPanel")
            MotionClock.advance(0)
            compare([panel.scale, panel.opacity], [0.965, 0], "it starts a little smaller and unseen")
            MotionClock.advance(panelView.entranceMotion.duration / 2)
            verify(panel.opacity > 0.9 && panel.opacity < 1, "well on its way half way: " + panel.opacity)
            MotionClock.advance(panelView.entranceMotion.duration / 2)
            compare([panel.scale, panel.opacity], [1, 1])
        }
    }
}
