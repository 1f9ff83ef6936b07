import QtQuick
import QtQuick.Layouts
import Velmo

// One client's findings: its header with the store's fix (when the client
// has one) or a word that the fix is by hand, then a row per finding.
// Groups arrive one after another.
Column {
    id: group

    objectName: "auditGroup-" + group.group.clientName
    required property var group
    required property SecurityAuditViewModel audit
    property bool shown: true
    property bool animated: false
    property real delay: 0
    property bool logged: false
    // The keyboard's row among this group's findings; -1 for none.
    property int keyboardRow: -1

    // Return on the keyboard's row: its guide, else the client's Review Fix.
    function runPrimaryAction(index) {
        const finding = findingRows.itemAt(index)
        if (finding && finding.row.runPrimaryAction()) return
        if (reviewFix.visible && reviewFix.enabled) reviewFix.clicked()
    }
    function rowAt(index) { return findingRows.itemAt(index) }

    spacing: 8
    opacity: shown ? 1 : 0

    // Once the group is on screen, the log says what it lists and where
    // its fix is.
    Connections {
        target: group.Window.window
        enabled: group.shown && !group.logged
        function onFrameSwapped() {
            group.logged = true
            const secrets = group.group.findings.map(finding => finding.secretName)
            ViewLog.auditListed(group.group.clientName, secrets)
        }
    }
    transform: Translate {
        y: group.shown || VelmoMotion.reduceMotion ? 0 : 9
        Behavior on y {
            enabled: group.animated
            SequentialAnimation {
                PauseAnimation { duration: group.delay * 1000 }
                NumberAnimation { duration: VelmoMotion.standard.duration; easing.type: Easing.Bezier; easing.bezierCurve: VelmoMotion.standard.bezierCurve }
            }
        }
    }
    Behavior on opacity {
        enabled: group.animated
        SequentialAnimation {
            PauseAnimation { duration: group.delay * 1000 }
            NumberAnimation { duration: VelmoMotion.standard.duration; easing.type: Easing.Bezier; easing.bezierCurve: VelmoMotion.standard.bezierCurve }
        }
    }

    RowLayout {
        x: 4
        width: parent.width - 8
        spacing: 10
        RowIcon {
            symbol: group.group.clientSymbol
            active: true
            size: 30
        }
        Text {
            text: group.group.clientName
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: AppTheme.primaryText
        }
        Text {
            objectName: "groupCount"
            text: group.group.countLabel
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(11.5)
            font.weight: Font.Medium
            color: AppTheme.secondaryText
        }
        Item { Layout.fillWidth: true }
        GlassButton {
            id: reviewFix
            objectName: "reviewFix"
            visible: group.group.offersReviewFix
            prominent: true
            compact: true
            enabled: !Store.isWorkspaceBusy
            text: qsTr("Review Fix")
            Accessible.name: qsTr("Review Fix: ") + group.group.clientName
            focusPolicy: Qt.NoFocus
            onClicked: Store.beginAuditFix(group.group.clientName)
        }
        Text {
            visible: !group.group.offersReviewFix
            text: qsTr("Fix by hand \u00B7 see each row")
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.Medium
            color: AppTheme.tertiaryText
        }
    }

    GlassList {
        width: parent.width
        Repeater {
            id: findingRows
            model: group.group.findings
            Column {
                required property var modelData
                required property int index
                readonly property alias row: findingRow
                width: parent.width
                FindingRow {
                    id: findingRow
                    width: parent.width
                    finding: modelData
                    clientName: group.group.clientName
                    audit: group.audit
                    keyboardCurrent: group.keyboardRow === index
                }
                Rectangle {
                    visible: index < group.group.findings.length - 1
                    x: 58
                    width: parent.width - 58
                    height: 1
                    color: AppTheme.hairline
                }
            }
        }
    }
}
