import QtQuick
import QtQuick.Layouts
import Velmo

// The security audit page: runs the credential audit of the clients'
// files and shows the last report, its findings grouped by client with
// the store's fix where it has one and a guide by hand where not. A
// finding names a variable and a file, never a value.
Item {
    id: page

    objectName: "page-Security Audit"

    // Results fade in (and rise) after every completed audit; a report that
    // is already there when the page opens shows at once.
    property bool resultsVisible: false
    property bool entranceAnimated: false

    SecurityAuditViewModel {
        id: auditModel
        store: Store
        onReportStampChanged: page.replayEntrance()
    }

    function replayEntrance() {
        entranceAnimated = false
        resultsVisible = false
        if (!auditModel.hasReport) return
        Qt.callLater(() => {
            page.entranceAnimated = !VelmoMotion.reduceMotion
            page.resultsVisible = true
        })
    }

    Component.onCompleted: resultsVisible = auditModel.hasReport

    ListScaffold {
        anchors.fill: parent

        controls: [
            Row {
                Layout.fillWidth: true
                spacing: 6
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: auditModel.headerSymbol
                    size: 11.5
                    color: auditModel.headerWarns ? AppTheme.warning : AppTheme.secondaryText
                }
                Text {
                    objectName: "auditSummary"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 20
                    text: auditModel.headerText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pointSize: VelmoMetrics.points(11.5)
                    font.weight: Font.Medium
                    color: auditModel.headerWarns ? AppTheme.warning : AppTheme.secondaryText
                }
            },
            Text {
                objectName: "auditScannedTime"
                visible: auditModel.hasReport
                text: auditModel.scannedLabel
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.Medium
                color: AppTheme.tertiaryText
            },
            GlassButton {
                objectName: "runAudit"
                compact: true
                enabled: !Store.isAuditing
                text: qsTr("Run Audit")
                onClicked: Store.runSecurityAudit(true, false)
            }
        ]

        HintBanner {
            width: parent.width
            hintID: "audit"
            symbol: "checkmark.shield.fill"
            text: auditModel.hintText
        }
        Item {
            width: 1
            height: 10
        }
        AuditCleanState {
            visible: auditModel.hasReport && auditModel.isClean
            width: parent.width
            audit: auditModel
            opacity: page.resultsVisible ? 1 : 0
            // It fades in as it rises the 8 points into its place.
            transform: Translate {
                objectName: "cleanStateShift"
                y: page.resultsVisible || VelmoMotion.reduceMotion ? 0 : 8
                Behavior on y {
                    enabled: page.entranceAnimated
                    StandardAnimation {}
                }
            }
            Behavior on opacity {
                enabled: page.entranceAnimated
                StandardAnimation {}
            }
        }
        Column {
            objectName: "findingsList"
            visible: auditModel.hasReport && !auditModel.isClean
            width: parent.width
            spacing: 14

            Repeater {
                model: auditModel.groups
                AuditClientGroup {
                    required property var modelData
                    width: parent.width
                    group: modelData
                    audit: auditModel
                    shown: page.resultsVisible
                    animated: page.entranceAnimated
                    delay: modelData.delay
                }
            }
            AuditNote {
                visible: auditModel.reviewFixNote !== ""
                width: parent.width
                text: auditModel.reviewFixNote
                shown: page.resultsVisible
                animated: page.entranceAnimated
                delay: auditModel.notesDelay
            }
            AuditNote {
                visible: auditModel.manualFixNote !== ""
                width: parent.width
                text: auditModel.manualFixNote
                shown: page.resultsVisible
                animated: page.entranceAnimated
                delay: Math.min(auditModel.notesDelay + 0.055, 0.44)
            }
        }
    }

    DiscoveryLoadingView {
        objectName: "auditLoading"
        anchors.centerIn: parent
        visible: opacity > 0
        opacity: Store.isAuditing && !auditModel.hasReport ? 1 : 0
        message: qsTr("Scanning client configurations\u2026")
        Behavior on opacity {
            enabled: !VelmoMotion.reduceMotion
            NumberAnimation { duration: VelmoMotion.standard.duration }
        }
    }
}
