import QtQuick
import QtTest
import Velmo

// The audit page over reports put in the store: the header, the groups in
// their order with their counts and fixes, the notes, the guides by hand
// and revealing a file. No row ever carries a value.
Item {
    id: container

    width: 1000
    height: 900

    Component {
        id: pageComponent
        SecurityAuditPage {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "SecurityAuditPage"
        when: windowShown

        property var page

        function init() {
            fixture.reset()
            page = createTemporaryObject(pageComponent, container)
            verify(page)
        }
        function cleanup() {
            VelmoMotion.reduceMotion = true
            MotionClock.release()
        }
        function item(name) {
            const found = findChild(page, name)
            verify(found, name)
            return found
        }
        function groupNames() {
            const names = []
            const list = item("findingsList")
            for (let i = 0; i < list.children.length; ++i) {
                const name = list.children[i].objectName
                if (name.startsWith("auditGroup-")) names.push(name.substring(11))
            }
            return names
        }

        function test_beforeTheFirstAuditOnlyTheHeaderAndHintShow() {
            compare(item("auditSummary").text, "Plaintext credentials in client config files are easier to expose")
            verify(!item("auditScannedTime").visible)
            verify(item("runAudit").enabled)
            verify(!item("findingsList").visible)
            verify(!item("auditCleanState").visible)
        }

        function test_theFirstAuditShowsTheLoaderAndLaterOnesKeepTheResults() {
            Store.isAuditing = true
            tryCompare(item("auditLoading"), "visible", true)
            verify(!item("runAudit").enabled)
            fixture.setAuditReport([{ clientName: "Cursor", secretName: "GITHUB_TOKEN" }], 2)
            Store.isAuditing = true
            tryCompare(item("auditLoading"), "visible", false)
            verify(item("findingsList").visible)
        }

        function test_groupsRunByNameWithTheirCountsAndFixes() {
            fixture.setAuditReport([
                { clientName: "beta", secretName: "A", autoFixSupported: false },
                { clientName: "Alpha", secretName: "B" },
                { clientName: "gamma", secretName: "C" },
                { clientName: "Alpha", secretName: "D", autoFixSupported: false, configPath: "~/.alpha.json" },
            ], 4)
            tryCompare(item("findingsList"), "visible", true)
            compare(groupNames(), ["Alpha", "beta", "gamma"])
            compare(item("auditSummary").text, "4 plaintext credentials across 2 config files")
            const alpha = item("auditGroup-Alpha")
            compare(findChild(alpha, "groupCount").text, "2 credentials")
            verify(findChild(alpha, "reviewFix").visible)
            compare(findChild(item("auditGroup-gamma"), "groupCount").text, "1 credential")
            verify(!findChild(item("auditGroup-beta"), "reviewFix").visible)
            verify(!findChild(findChild(alpha, "finding-B"), "howToFix").visible)
            verify(findChild(findChild(alpha, "finding-D"), "howToFix").visible)
        }

        function test_aCleanReportSaysWhatWasScanned() {
            fixture.setAuditReport([], 5)
            tryCompare(item("auditCleanState"), "visible", true)
            compare(item("auditVerdict").text, "No supported exposures found")
            compare(item("auditScanLine").text,
                    "Scanned 5 config files across 3 clients. Managed secrets stay in system keyring.")
            verify(item("auditScannedTime").text.startsWith("Scanned "))
        }

        function test_aCompletedCleanAuditFadesInRisingEightPoints() {
            MotionClock.hold()
            VelmoMotion.reduceMotion = false
            fixture.setAuditReport([], 5)
            const clean = item("auditCleanState")
            const shift = clean.transform[0]
            wait(0) // the hidden state is drawn first
            MotionClock.advance(0)
            compare([clean.opacity, shift.y], [0, 8], "it starts unseen, 8 points below its place")
            MotionClock.advance(VelmoMotion.standard.duration - 20)
            verify(clean.opacity > 0 && clean.opacity < 1 && shift.y > 0 && shift.y < 8)
            MotionClock.advance(20)
            compare([clean.opacity, shift.y], [1, 0])
            VelmoMotion.reduceMotion = true
            MotionClock.release()
            fixture.setAuditReport([], 6)
            wait(0)
            compare([clean.opacity, shift.y], [1, 0], "under reduced motion it is there at once")
        }

        function test_theGuideNamesTheFileAndVariableAndRevealsTheFile() {
            fixture.setAuditReport([{ clientName: "Zed", secretName: "API_KEY", autoFixSupported: false,
                                      configPath: "~/.zed/settings.json" }], 1)
            const row = item("finding-API_KEY")
            mouseClick(findChild(row, "howToFix"))
            const guide = findChild(row, "fixGuidePopup")
            tryCompare(guide, "opened", true)
            const steps = findChild(guide.contentItem, "guideStep0")
            compare(steps.text, "Open ~/.zed/settings.json and find the \u201Cgithub\u201D server entry.")
            mouseClick(findChild(guide.contentItem, "revealFromGuide"))
            const requests = fixture.openerRequests()
            compare(requests[requests.length - 1], "reveal:" + fixture.homePath() + "/.zed/settings.json")
        }

        function test_reviewFixStartsTheClientsImportAndIsDisabledWhileBusy() {
            fixture.setAuditReport([{ clientName: "Cursor", secretName: "GITHUB_TOKEN" }], 1)
            const button = findChild(item("auditGroup-Cursor"), "reviewFix")
            Store.isWorkspaceBusy = true
            verify(!button.enabled)
            Store.isWorkspaceBusy = false
            fixture.clearLog()
            mouseClick(button)
            verify(fixture.backgroundJobsStarted() > 0)
        }
    }
}
