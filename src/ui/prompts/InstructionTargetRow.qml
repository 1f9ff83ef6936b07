import QtQuick
import QtQuick.Layouts
import Velmo

// One client's instruction file: its client, file and path, the status
// and what the status allows (review and write, adopt, restore).
Item {
    id: row

    required property string clientName
    required property string clientSymbol
    required property string fileLabel
    required property string displayPath
    required property string status
    required property var clientContent
    required property int backupCount
    property bool hasCanonical: false
    property bool lastRow: false

    readonly property var presentation: InstructionTargetViewModel.targetPresentation(status)
    readonly property color tint: presentation.tone === "healthy" ? AppTheme.healthy
                                : presentation.tone === "warning" ? AppTheme.warning
                                : presentation.tone === "offline" ? AppTheme.offline : AppTheme.secondaryText

    objectName: "instructionTarget-" + clientName
    implicitHeight: 60

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 12

        RowIcon {
            symbol: row.clientSymbol
            active: row.presentation.tileActive === true
            size: 34
        }
        Column {
            Layout.fillWidth: true
            spacing: 2
            Row {
                spacing: 7
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.clientName
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: AppTheme.primaryText
                }
                MetaChip {
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.fileLabel
                    scale: 0.92
                }
            }
            Text {
                width: parent.width
                text: row.displayPath
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font.pointSize: VelmoMetrics.points(10.5)
                font.family: SystemStyle.monospaceFamily
                color: AppTheme.secondaryText
            }
        }
        Item { Layout.minimumWidth: 10 }
        StatusPill {
            objectName: "targetStatus"
            text: row.presentation.statusWord ?? ""
            tint: row.tint
        }
        GlassButton {
            objectName: "targetPrimary"
            visible: row.presentation.actions === "primaryAndMenu"
            text: row.presentation.primaryTitle ?? ""
            prominent: true
            compact: true
            enabled: row.hasCanonical && Store.isInstructionsBusy !== true
            onClicked: InstructionTargetViewModel.openReview(Store, row.clientName)
        }
        GlassIconButton {
            id: menuButton
            objectName: "targetMenu"
            visible: row.presentation.actions !== "none"
            systemImage: "ellipsis.circle"
            help: qsTr("More actions for %1").arg(row.clientName)
            onClicked: menu.popup(menuButton, 0, menuButton.height + 4)
        }
    }
    Rectangle {
        visible: !row.lastRow
        anchors.bottom: parent.bottom
        x: 58
        width: parent.width - 58
        height: 1
        color: AppTheme.hairline
    }
    ThemedMenu {
        id: menu
        objectName: "targetActionsMenu"
        ThemedMenuItem {
            objectName: "adoptItem"
            text: qsTr("Adopt as Canonical")
            enabled: row.clientContent !== null && row.clientContent !== undefined
            onTriggered: Store.adoptInstructionTarget(row.clientName)
        }
        ThemedMenuItem {
            objectName: "restoreItem"
            text: qsTr("Restore Latest Backup")
            enabled: row.backupCount > 0
            onTriggered: Store.restoreInstructionBackup(row.clientName)
        }
    }
}
