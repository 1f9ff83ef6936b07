import QtQuick
import Velmo

// The activity tile: the three newest configuration events side by side,
// each with its live relative time.
DashboardCard {
    id: card

    required property OverviewViewModel overview
    readonly property var events: overview.recentActivity

    objectName: "activityStripTile"
    label: "Activity"
    trailing: CardLink {
        objectName: "activityViewAllLink"
        text: "View all"
        onClicked: card.overview.openSection(Section.Activity)
    }

    Item {
        width: card.width
        implicitHeight: (card.events.length === 0 ? empty.implicitHeight + 16 : cells.implicitHeight) + 16

        OverviewText {
            id: empty
            objectName: "activityStripEmpty"
            visible: card.events.length === 0
            x: 18
            width: parent.width - 36
            text: qsTr("No activity yet. Connect a client to start the log.")
            size: 12
            color: AppTheme.secondaryText
        }
        Row {
            id: cells
            visible: card.events.length > 0
            width: parent.width
            readonly property real cellWidth: card.events.length > 0
                                              ? (width - (card.events.length - 1)) / card.events.length : 0
            Repeater {
                model: card.events
                delegate: Row {
                    id: cell
                    required property var modelData
                    required property int index
                    Item {
                        objectName: "activityCell"
                        width: cells.cellWidth
                        height: Math.max(texts.implicitHeight, time.implicitHeight)
                        Column {
                            id: texts
                            x: 18
                            width: parent.width - 36 - time.implicitWidth - 8
                            spacing: 3
                            OverviewText {
                                width: parent.width
                                text: cell.modelData.title
                                size: 13
                                font.weight: Font.DemiBold
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                            }
                            OverviewText {
                                width: parent.width
                                text: cell.modelData.detail
                                size: 11.5
                                color: AppTheme.secondaryText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                            }
                        }
                        OverviewText {
                            id: time
                            anchors.right: parent.right
                            anchors.rightMargin: 18
                            text: RelativeTimeClock.since(cell.modelData.timestamp, RelativeTimeClock.tick)
                            size: 10.5
                            color: AppTheme.tertiaryText
                            elide: Text.ElideNone
                        }
                    }
                    Rectangle {
                        objectName: "activityCellDivider"
                        visible: cell.index < card.events.length - 1
                        width: 1
                        height: parent.height
                        color: AppTheme.hairline
                    }
                }
            }
        }
    }
}
