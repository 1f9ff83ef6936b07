import QtQuick
import QtQuick.Templates as T
import Velmo

// The dashboard's first tile: everything that needs the user in one queue,
// or "All clear", and the footer line under it.
DashboardCard {
    id: card

    required property OverviewViewModel overview
    readonly property var queue: overview.attention

    objectName: "attentionQueue"
    label: queue.label ?? ""
    trailing: CardLink {
        objectName: "attentionHistoryLink"
        text: "History"
        onClicked: card.overview.openSection(Section.Activity)
    }

    Column {
        width: card.width

        Column {
            id: rows
            width: parent.width
            visible: (card.queue.totalCount ?? 0) > 0

            Repeater {
                model: card.queue.rows ?? []
                delegate: Column {
                    required property var modelData
                    width: rows.width
                    AttentionRow {
                        width: parent.width
                        entry: parent.modelData
                        onPrimaryPressed: card.overview.pressAttentionRow(entry.kind, entry.id)
                        onSecondaryPressed: card.overview.keepCurrentDefinition(entry.id)
                    }
                    Rectangle {
                        objectName: "attentionDivider"
                        visible: parent.modelData.dividerBelow
                        x: 18
                        width: parent.width - 36
                        height: 1
                        color: AppTheme.hairline
                    }
                }
            }
            T.AbstractButton {
                id: overflow
                objectName: "attentionOverflow"
                visible: (card.queue.hiddenIssueCount ?? 0) > 0
                width: parent.width
                height: overflowText.implicitHeight + 10
                text: card.queue.overflowText ?? ""
                Accessible.name: text
                onClicked: card.overview.openIssuesFeed()
                OverviewText {
                    id: overflowText
                    x: 18
                    width: parent.width - 36
                    text: overflow.text
                    size: 11.5
                    font.weight: Font.Medium
                    color: overflow.hovered ? AppTheme.primaryText : AppTheme.secondaryText
                }
                FocusRing {
                    shown: overflow.visualFocus
                    controlRadius: 4
                }
            }
        }
        Item {
            objectName: "attentionAllClear"
            visible: !rows.visible
            width: parent.width
            height: Math.max(clearSymbol.implicitHeight, clearTexts.implicitHeight) + 40
            SymbolIcon {
                id: clearSymbol
                x: 18
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark.circle.fill"
                size: 20
                color: AppTheme.healthy
            }
            Column {
                id: clearTexts
                anchors.left: clearSymbol.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.rightMargin: 18
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                OverviewText {
                    width: parent.width
                    text: qsTr("All clear")
                    size: 14
                    font.weight: Font.DemiBold
                }
                OverviewText {
                    width: parent.width
                    text: qsTr("No current configuration issues. Review the credential scan for coverage.")
                    size: 12
                    color: AppTheme.secondaryText
                }
            }
        }
        Rectangle {
            x: 18
            width: parent.width - 36
            height: 1
            color: AppTheme.hairline
        }
        Item {
            width: parent.width
            height: footer.implicitHeight + 26
            // Centred, and never wider than the card's padded width.
            Row {
                id: footer
                anchors.centerIn: parent
                width: Math.min(13 + footerText.implicitWidth, parent.width - 36)
                spacing: 7
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 6
                    height: 6
                    radius: 3
                    color: AppTheme.healthy
                }
                OverviewText {
                    id: footerText
                    objectName: "attentionFooter"
                    anchors.verticalCenter: parent.verticalCenter
                    width: footer.width - 13
                    text: card.queue.footer ?? ""
                    size: 11.5
                    color: AppTheme.tertiaryText
                }
            }
        }
    }
}
