import QtQuick
import QtTest
import Velmo

// The settings page on the real store: its rows write the store's values,
// the advanced group folds, the banners and the keyring notice follow the
// store, and the restore points are counted from the workspace.
Item {
    id: container

    width: 1000
    height: 1400

    Component {
        id: pageComponent
        SettingsPage {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "SettingsPage"
        when: windowShown

        property var page

        function init() {
            fixture.reset()
            page = createTemporaryObject(pageComponent, container)
            verify(page)
            waitForRendering(page)
        }

        function item(name) {
            const found = findChild(page, name)
            verify(found, name)
            return found
        }
        function press(rowName, buttonName) {
            mouseClick(findChild(item(rowName), buttonName))
        }

        function test_anEmptyWorkspaceHasNoSnapshotsYet() {
            compare(item("restorePointsRow").detail,
                    "No snapshots yet. One is taken before every client, skill or instruction change.")
        }

        function test_theHelpRowsOpenTheirDocumentsAndTheSupportRequest_data() {
            return [
                { tag: "Security", row: "securityPrivacyRow", button: "primaryAction", log: "presentedLegalDocument=" + LegalDocument.Security },
                { tag: "Privacy", row: "securityPrivacyRow", button: "secondaryAction", log: "presentedLegalDocument=" + LegalDocument.Privacy },
                { tag: "Guide", row: "supportRow", button: "primaryAction", log: "presentedLegalDocument=" + LegalDocument.Support },
                { tag: "Contact", row: "supportRow", button: "secondaryAction", log: "pendingSupportRequest=" + SupportRequest.Problem },
            ]
        }
        function test_theHelpRowsOpenTheirDocumentsAndTheSupportRequest(data) {
            fixture.clearLog()
            press(data.row, data.button)
            compare(fixture.log, [data.log])
        }

        function test_theAdvancedGroupStartsClosedAndOpensItsRows() {
            verify(!item("clientRoutingRow").visible)
            mouseClick(item("advancedHeader"))
            tryCompare(item("clientRoutingRow"), "visible", true)
            waitForRendering(page)
            verify(item("setupRow").visible)
            verify(item("hintsRow").visible)
            // No router entry in this workspace: no diagnostics switch.
            verify(!item("routerDiagnosticsRow").visible)
            press("clientRoutingRow", "primaryAction")
            compare(Store.selection, Section.Clients)
        }

        function test_theDiagnosticsSwitchShowsWithTheRouterEntryAndWritesTheMarker() {
            fixture.setServers([{ name: "Velmo Router", command: "/home/u/.corvane/bin/velmo-worker --router" }])
            mouseClick(item("advancedHeader"))
            tryCompare(item("routerDiagnosticsRow"), "visible", true)
            waitForRendering(page)
            const toggle = item("routerDiagnosticsSwitch")
            verify(!toggle.checked)
            mouseClick(toggle)
            tryCompare(toggle, "checked", true)
            compare(Store.workspaceError, null)
        }

        function test_resettingHintsBringsDismissedOnesBack() {
            HintStore.dismiss("audit")
            mouseClick(item("advancedHeader"))
            press("hintsRow", "primaryAction")
            compare(HintStore.dismissedIDs, "")
        }

        function test_noticeAndErrorBothShowTheNoticeFirst() {
            Store.workspaceNotice = "Saved."
            Store.workspaceError = "Failed."
            const notice = item("noticeBanner")
            const error = item("errorBanner")
            tryCompare(notice, "visible", true)
            verify(error.visible)
            waitForRendering(page)
            verify(notice.y < error.y)
        }

        function test_aKeyringFailureAsksForAccessOnce() {
            verify(!item("keychainAccessNotice").visible)
            fixture.setFailedServer("GitHub", "Keychain item could not be read")
            tryCompare(item("keychainAccessNotice"), "visible", true)
            Store.isWorkspaceBusy = true
            const button = item("allowKeychainAccess")
            compare(button.text, "Working\u2026")
            verify(!button.enabled)
        }

        function test_ejectAsksFirstAndTheRowFollowsARunningEject() {
            press("ejectRow", "primaryAction")
            tryCompare(item("ejectConfirmation"), "opened", true)
            mouseClick(findChild(item("ejectConfirmation").contentItem, "cancelEject"))
            tryCompare(item("ejectConfirmation"), "visible", false)
            Store.isEjecting = true
            compare(item("ejectRow").title, "Restoring original configs\u2026")
            compare(item("ejectRow").primaryAction, "Working\u2026")
        }

        function test_choosingLightWritesTheAppearance() {
            const control = item("appearanceControl")
            mouseClick(findChild(control, "segment1"))
            compare(Appearance.setting, "light")
            mouseClick(findChild(control, "segment0"))
            compare(Appearance.setting, "dark")
        }
    }
}
