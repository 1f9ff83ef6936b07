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
        id: scaffold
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
        // The findings of every client, one Tab stop, in the order shown;
        // Return runs the finding's fix.
        ListKeyboard {
            id: findingKeys
            objectName: "findingListKeyboard"
            property int cursor: -1
            // Where the group's findings start among all of them.
            function firstOf(groupIndex) {
                let first = 0
                for (let index = 0; index < groupIndex; ++index) first += auditModel.groups[index].findings.length
                return first
            }
            // The group and the row within it of a finding.
            function locate(finding) {
                for (let index = 0; index < groupRows.count; ++index) {
                    const length = auditModel.groups[index].findings.length
                    if (finding < length) return { group: groupRows.itemAt(index), row: finding }
                    finding -= length
                }
                return null
            }
            count: findingsList.visible ? firstOf(auditModel.groups.length) : 0
            currentIndex: cursor < count ? cursor : -1
            view: scaffold
            rowAt: index => {
                const place = locate(index)
                return place ? place.group.rowAt(place.row) : null
            }
            accessibleName: qsTr("Audit findings")
            onSelectRequested: index => cursor = index
            onActivated: index => {
                const place = locate(index)
                if (place) place.group.runPrimaryAction(place.row)
            }
        }
        Column {
            id: findingsList
            objectName: "findingsList"
            visible: auditModel.hasReport && !auditModel.isClean
            width: parent.width
            spacing: 14

            Repeater {
                id: groupRows
                model: auditModel.groups
                AuditClientGroup {
                    required property var modelData
                    required property int index
                    width: parent.width
                    group: modelData
                    audit: auditModel
                    keyboardRow: findingKeys.focused ? findingKeys.currentIndex - findingKeys.firstOf(index) : -1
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
