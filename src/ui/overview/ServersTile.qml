import QtQuick
import Velmo

// The servers tile: how many are healthy, one bar per server coloured by its
// state and as tall as its start-up against the slowest, and a footnote
// naming those that need attention.
DashboardCard {
    id: card

    required property OverviewViewModel overview
    property bool plotsVisible: true
    readonly property var servers: overview.servers
    readonly property bool plotsShown: plotsVisible || VelmoMotion.reduceMotion

    function fill(kind) {
        switch (kind) {
        case "healthy": return Qt.rgba(AppTheme.healthy.r, AppTheme.healthy.g, AppTheme.healthy.b, 0.75)
        case "slow": return AppTheme.warning
        case "failing": return Qt.rgba(AppTheme.error.r, AppTheme.error.g, AppTheme.error.b, 0.8)
        default: return AppTheme.fillHover
        }
    }

    objectName: "serversTile"
    label: "Servers"
    trailing: CardLink {
        objectName: "serversOpenLink"
        text: "Open"
        onClicked: card.overview.openSection(Section.Servers)
    }

    Column {
        x: 18
        width: card.width - 36
        spacing: 12
        bottomPadding: 16

        Row {
            spacing: 3
            OverviewText {
                id: healthyNumber
                objectName: "serversHealthyCount"
                text: String(card.servers.healthyCount ?? 0)
                size: 30
                font.weight: Font.Bold
            }
            OverviewText {
                objectName: "serversTotal"
                anchors.baseline: healthyNumber.baseline
                text: "/" + (card.servers.barCount ?? 0) + " healthy"
                size: 14
                font.weight: Font.Medium
                color: AppTheme.secondaryText
            }
        }
        Item {
            id: plot
            // 22 points a bar where the column has room, narrower where not.
            readonly property int barCount: (card.servers.bars ?? []).length
            readonly property real barWidth: barCount > 0 ? Math.min(22, (width - (barCount - 1) * 5) / barCount) : 22
            width: parent.width
            height: 40
            Row {
                anchors.bottom: parent.bottom
                spacing: 5
                Repeater {
                    objectName: "serverBars"
                    model: card.servers.bars ?? []
                    delegate: Rectangle {
                        id: bar
                        required property var modelData
                        required property int index
                        objectName: "serverBar"
                        anchors.bottom: parent.bottom
                        width: plot.barWidth
                        height: modelData.height
                        radius: 4
                        color: card.fill(modelData.kind)
                        opacity: card.plotsShown ? 1 : 0.28
                        transform: Scale {
                            origin.y: bar.height
                            yScale: card.plotsShown ? 1 : 0.08
                            Behavior on yScale {
                                enabled: !VelmoMotion.reduceMotion
                                SequentialAnimation {
                                    PauseAnimation { duration: bar.index * 55 }
                                    NumberAnimation { duration: 780; easing.type: Easing.Bezier; easing.bezierCurve: [0.77, 0, 0.175, 1, 1, 1] }
                                }
                            }
                        }
                        Behavior on opacity {
                            enabled: !VelmoMotion.reduceMotion
                            SequentialAnimation {
                                PauseAnimation { duration: bar.index * 55 }
                                NumberAnimation { duration: 780; easing.type: Easing.Bezier; easing.bezierCurve: [0.77, 0, 0.175, 1, 1, 1] }
                            }
                        }
                        HoverHandler { id: hover }
                        ThemedToolTip {
                            shown: hover.hovered
                            text: bar.modelData.help
                        }
                    }
                }
            }
        }
        OverviewText {
            objectName: "serversFootnote"
            visible: text !== ""
            width: parent.width
            text: card.servers.footnote ?? ""
            size: 11
            color: AppTheme.secondaryText
        }
    }
}
