import QtQuick
import QtTest
import Velmo

// The tray panel on a recording stand-in for its C++ model: the clear row
// or the attention rows, the status line, and that each button presses its
// own row by name.
Item {
    id: container

    width: 320
    height: 420

    QtObject {
        id: fakePanel

        property string statusLine: "Synced \u00B7 6 active"
        property string statusTone: "healthy"
        property var attentionRows: []
        property var actionRows: [
            { name: "openApp", title: "Open Velmo", symbol: "macwindow", shortcutHint: "Ctrl+O", secondaryTint: false },
            { name: "runSecurityAudit", title: "Run Security Audit", symbol: "checkmark.shield", shortcutHint: "",
              secondaryTint: false },
            { name: "refresh", title: "Refresh", symbol: "arrow.clockwise", shortcutHint: "Ctrl+R", secondaryTint: false },
            { name: "quit", title: "Quit Velmo", symbol: "power", shortcutHint: "Ctrl+Q", secondaryTint: true },
        ]
        property var pressed: []

        function press(name) {
            pressed = pressed.concat([name])
        }
    }

    Component {
        id: panelComponent
        MenuBarPanel {
            panel: fakePanel
        }
    }

    TestCase {
        name: "MenuBarPanel"
        when: windowShown

        property var panel

        function init() {
            fakePanel.attentionRows = []
            fakePanel.pressed = []
            fakePanel.statusLine = "Synced \u00B7 6 active"
            panel = createTemporaryObject(panelComponent, container)
            verify(panel)
        }

        function shown(name) {
            const item = findChild(panel, name)
            return item !== null && item.visible
        }

        function test_nothingToAttendToShowsTheClearRow() {
            compare(findChild(panel, "menuBarStatusLine").text, "Synced \u00B7 6 active")
            verify(shown("menuBarClearRow"))
            verify(!shown("menuBarAttentionRow-workspaceIssues"))
            compare(panel.implicitWidth, 272 + 24, "the card and its margin for the shadow")
        }

        function test_attentionRowsReplaceTheClearRowAndPressTheirOwnFix() {
            fakePanel.statusLine = "3 items need attention"
            fakePanel.attentionRows = [
                { name: "exposedCredentials", symbol: "exclamationmark.triangle.fill", tone: "error",
                  title: "1 exposed credential", actionTitle: "Fix" },
                { name: "workspaceIssues", symbol: "exclamationmark.circle", tone: "warning",
                  title: "2 workspace issues", actionTitle: "Review" },
            ]
            verify(!shown("menuBarClearRow"))
            const credentials = findChild(panel, "menuBarAttentionRow-exposedCredentials")
            const issues = findChild(panel, "menuBarAttentionRow-workspaceIssues")
            verify(issues && issues.visible)
            tryVerify(() => issues.y >= credentials.y + credentials.height, 5000, "laid out in the table's order")
            compare(issues.title, "2 workspace issues")
            const review = findChild(issues, "panelRowButton")
            compare(review.text, "Review")
            mouseClick(review)
            mouseClick(findChild(credentials, "panelRowButton"))
            compare(fakePanel.pressed, ["workspaceIssues", "exposedCredentials"])
        }

        function test_eachActionRowPressesItself() {
            for (const name of ["openApp", "runSecurityAudit", "refresh", "quit"])
                mouseClick(findChild(panel, "menuBarActionRow-" + name))
            compare(fakePanel.pressed, ["openApp", "runSecurityAudit", "refresh", "quit"])
        }
    }
}
