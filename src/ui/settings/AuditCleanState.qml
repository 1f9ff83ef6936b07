import QtQuick
import Velmo

// A report without findings: its verdict, what was scanned, what the audit
// covers, and any file it could not read.
Item {
    id: cleanState

    objectName: "auditCleanState"
    required property SecurityAuditViewModel audit

    implicitHeight: Math.max(340, column.implicitHeight)

    // Once a verdict is on screen, the log says which.
    property string loggedVerdict: ""
    onVisibleChanged: if (!visible) loggedVerdict = ""
    Connections {
        target: cleanState.Window.window
        enabled: cleanState.visible && cleanState.opacity === 1 && cleanState.loggedVerdict !== cleanState.audit.verdict
        function onFrameSwapped() {
            cleanState.loggedVerdict = cleanState.audit.verdict
            ViewLog.auditVerdict(cleanState.audit.verdict)
        }
    }

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width
        spacing: 8

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: cleanState.audit.cleanStateWarns ? "exclamationmark.shield" : "checkmark.shield.fill"
            size: 30
            color: cleanState.audit.cleanStateWarns ? AppTheme.warning : AppTheme.healthy
        }
        Text {
            objectName: "auditVerdict"
            anchors.horizontalCenter: parent.horizontalCenter
            text: cleanState.audit.verdict
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: AppTheme.primaryText
        }
        Text {
            objectName: "auditScanLine"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(380, parent.width)
            text: cleanState.audit.scanLine
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pointSize: VelmoMetrics.points(11.5)
            color: AppTheme.secondaryText
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(440, parent.width)
            text: qsTr("Checks supported plaintext credential patterns. It does not assess server code or prompt injection.")
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: AppTheme.secondaryText
        }
        Repeater {
            model: cleanState.audit.warnings
            Text {
                required property string modelData
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(440, column.width)
                text: modelData
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: AppTheme.warning
            }
        }
    }
}
