import QtQuick
import Velmo

// The routed-mode tile: the estimated schema reduction with its weekly
// change and trend, the client share bar and today's routed calls; or how to
// get a measurement. Read-only.
DashboardCard {
    id: card

    required property OverviewViewModel overview
    property bool plotsVisible: true
    readonly property var routed: overview.routed
    readonly property bool plotsShown: plotsVisible || VelmoMotion.reduceMotion

    objectName: "routedModeTile"
    label: "Routed Mode"
    trailing: Row {
        objectName: "weeklyBadge"
        visible: !!card.routed.badge
        spacing: 3
        readonly property color tint: card.routed.badge && !card.routed.badge.up ? AppTheme.error : AppTheme.healthy
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: card.routed.badge && !card.routed.badge.up ? "arrowtriangle.down.fill" : "arrowtriangle.up.fill"
            size: 8
            color: parent.tint
        }
        OverviewText {
            objectName: "weeklyBadgeText"
            anchors.verticalCenter: parent.verticalCenter
            text: card.routed.badge ? card.routed.badge.text : ""
            size: 11
            font.weight: Font.DemiBold
            color: parent.tint
        }
    }

    Item {
        width: card.width
        implicitHeight: (card.routed.measured ? measured.implicitHeight : unmeasured.implicitHeight) + 16

        Column {
            id: unmeasured
            objectName: "routedUnmeasured"
            visible: !card.routed.measured
            x: 18
            width: parent.width - 36
            spacing: 4
            OverviewText {
                text: qsTr("Not measured yet")
                size: 14
                font.weight: Font.DemiBold
            }
            OverviewText {
                width: parent.width
                text: qsTr("Activate servers and run health checks so Velmo can measure real tool schemas. No invented numbers.")
                size: 11.5
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
                maximumLineCount: 100
            }
        }
        Column {
            id: measured
            objectName: "routedMeasured"
            visible: !!card.routed.measured
            x: 18
            width: parent.width - 36
            spacing: 12

            Item {
                width: parent.width
                height: Math.max(figures.implicitHeight, chart.implicitHeight)
                Column {
                    id: figures
                    width: parent.width - chart.width - 14
                    spacing: 2
                    Row {
                        spacing: 2
                        OverviewText {
                            id: percentNumber
                            objectName: "routedPercent"
                            text: String(card.routed.percent ?? 0)
                            size: 34
                            font.weight: Font.Bold
                        }
                        OverviewText {
                            anchors.baseline: percentNumber.baseline
                            text: "%"
                            size: 16
                            font.weight: Font.DemiBold
                            color: AppTheme.secondaryText
                        }
                    }
                    OverviewText {
                        objectName: "routedEstimate"
                        width: parent.width
                        text: card.routed.estimateLine ?? ""
                        size: 11.5
                        color: AppTheme.secondaryText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                    }
                }
                Column {
                    id: chart
                    anchors.right: parent.right
                    spacing: 3
                    Item {
                        width: 150
                        height: 44
                        Sparkline {
                            objectName: "routedSparkline"
                            anchors.fill: parent
                            visible: card.routed.trendKind !== "placeholder"
                            values: card.routed.trendValues ?? []
                            isRevealed: card.plotsVisible
                        }
                        Rectangle {
                            objectName: "routedTrendPlaceholder"
                            anchors.fill: parent
                            visible: card.routed.trendKind === "placeholder"
                            radius: 6
                            color: AppTheme.fillSubtle
                            OverviewText {
                                anchors.centerIn: parent
                                text: qsTr("history builds daily")
                                size: 9
                                color: AppTheme.tertiaryText
                            }
                        }
                    }
                    OverviewText {
                        objectName: "routedTrendCaption"
                        anchors.right: parent.right
                        text: card.routed.caption ?? ""
                        size: 9
                        font.weight: Font.Medium
                        color: AppTheme.tertiaryText
                    }
                }
            }
            Row {
                id: shareBar
                objectName: "clientShareBar"
                visible: (card.routed.shares ?? []).length >= 2
                width: parent.width
                height: 8
                spacing: 2
                Repeater {
                    model: (card.routed.shares ?? []).slice(0, 3)
                    delegate: Rectangle {
                        required property var modelData
                        required property int index
                        width: Math.max(shareBar.width * modelData.fraction, 8)
                        height: 8
                        radius: 4
                        color: index === 0 ? AppTheme.interactive
                             : index === 1 ? Qt.rgba(AppTheme.interactive.r, AppTheme.interactive.g, AppTheme.interactive.b, 0.45)
                             : AppTheme.fillHover
                        opacity: card.plotsShown ? 1 : 0.35
                        transform: Scale {
                            xScale: card.plotsShown ? 1 : 0.05
                            Behavior on xScale {
                                enabled: !VelmoMotion.reduceMotion
                                SequentialAnimation {
                                    PauseAnimation { duration: index * 80 }
                                    NumberAnimation { duration: 850; easing.type: Easing.Bezier; easing.bezierCurve: [0.77, 0, 0.175, 1, 1, 1] }
                                }
                            }
                        }
                        Behavior on opacity {
                            enabled: !VelmoMotion.reduceMotion
                            SequentialAnimation {
                                PauseAnimation { duration: index * 80 }
                                NumberAnimation { duration: 850; easing.type: Easing.Bezier; easing.bezierCurve: [0.77, 0, 0.175, 1, 1, 1] }
                            }
                        }
                    }
                }
            }
            Row {
                width: parent.width
                spacing: 6
                OverviewText {
                    id: callCount
                    objectName: "routedCallCount"
                    text: card.routed.callCountLabel ?? ""
                    size: 11.5
                    font.weight: Font.DemiBold
                }
                OverviewText {
                    objectName: "routedShareCaption"
                    width: Math.max(0, parent.width - callCount.implicitWidth - 6)
                    text: card.routed.shareCaption ?? ""
                    size: 11.5
                    color: AppTheme.secondaryText
                }
            }
        }
    }
}
