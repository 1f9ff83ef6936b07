import QtQuick
import Velmo

// The security tile: the last credential scan's verdict and age, what it
// checked, and the most urgent problem among the keys.
DashboardCard {
    id: card

    required property OverviewViewModel overview
    readonly property var security: overview.security

    objectName: "securityTile"
    label: "Security"
    trailing: CardLink {
        objectName: "securityAuditLink"
        text: "Audit"
        onClicked: card.overview.openSection(Section.Audit)
    }

    Column {
        x: 18
        width: card.width - 36
        spacing: 12
        bottomPadding: 16

        Row {
            width: parent.width
            spacing: 8
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 7
                height: 7
                radius: 3.5
                color: AppTheme[card.security.dot ?? "offline"]
            }
            OverviewText {
                id: verdict
                objectName: "securityVerdict"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - 15 - (lastScan.visible ? lastScan.implicitWidth + 8 : 0))
                text: card.security.verdict ?? ""
                size: 17
                font.weight: Font.Bold
            }
            OverviewText {
                id: lastScan
                objectName: "securityLastScan"
                anchors.verticalCenter: parent.verticalCenter
                visible: text !== ""
                text: card.security.lastScan ?? ""
                size: 11.5
                color: AppTheme.secondaryText
            }
        }
        OverviewText {
            objectName: "securitySummary"
            width: parent.width
            text: card.security.summary ?? ""
            size: 12
            color: AppTheme.secondaryText
        }
        Rectangle {
            objectName: "securityWorstKey"
            visible: !!card.security.worstKey
            width: parent.width
            height: 34
            radius: 9
            color: AppTheme.fillSubtle
            OverviewText {
                anchors.left: parent.left
                anchors.leftMargin: 11
                anchors.right: stateLabel.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: card.security.worstKey ? card.security.worstKey.name : ""
                size: 12
                font.family: "DejaVu Sans Mono"
                font.weight: Font.Medium
            }
            OverviewText {
                id: stateLabel
                anchors.right: parent.right
                anchors.rightMargin: 11
                anchors.verticalCenter: parent.verticalCenter
                text: card.security.worstKey ? card.security.worstKey.label : ""
                size: 11.5
                font.weight: Font.DemiBold
                color: card.security.worstKey ? AppTheme[card.security.worstKey.tone] : AppTheme.secondaryText
            }
        }
    }
}
