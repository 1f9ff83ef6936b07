import QtQuick
import Velmo

// The dashboard's three rows of tiles: the attention queue beside the routed
// and servers tiles, the clients beside security, then the activity strip.
// Each row is as tall as its tallest tile needs; the others stretch to it.
// The tiles enter one after the other once the launch reaches its cards,
// and their plots once it reaches its plots.
Column {
    id: dashboard

    required property OverviewViewModel overview
    property int launchPhase: 4

    readonly property bool cardsShown: launchPhase >= 2
    readonly property bool plotsVisible: launchPhase >= 3

    topPadding: 22
    bottomPadding: 22
    leftPadding: 20
    rightPadding: 20
    spacing: 14

    readonly property real rowWidth: width - leftPadding - rightPadding

    Item {
        id: firstRow
        width: dashboard.rowWidth
        height: Math.max(attention.implicitHeight, routed.implicitHeight + 14 + servers.implicitHeight)

        AttentionQueueCard {
            id: attention
            overview: dashboard.overview
            width: parent.width - 400 - 14
            height: parent.height
            entranceShown: dashboard.cardsShown
            entranceIndex: 0
        }
        RoutedModeTile {
            id: routed
            overview: dashboard.overview
            x: parent.width - 400
            width: 400
            height: implicitHeight
            plotsVisible: dashboard.plotsVisible
            entranceShown: dashboard.cardsShown
            entranceIndex: 1
        }
        ServersTile {
            id: servers
            overview: dashboard.overview
            x: parent.width - 400
            y: routed.height + 14
            width: 400
            height: parent.height - y
            plotsVisible: dashboard.plotsVisible
            entranceShown: dashboard.cardsShown
            entranceIndex: 2
        }
    }
    Item {
        width: dashboard.rowWidth
        height: Math.max(clients.implicitHeight, security.implicitHeight)

        ClientsStripTile {
            id: clients
            overview: dashboard.overview
            width: (parent.width - 14) / 2
            height: parent.height
            entranceShown: dashboard.cardsShown
            entranceIndex: 3
        }
        SecurityTile {
            id: security
            overview: dashboard.overview
            x: clients.width + 14
            width: (parent.width - 14) / 2
            height: parent.height
            entranceShown: dashboard.cardsShown
            entranceIndex: 4
        }
    }
    ActivityStripTile {
        overview: dashboard.overview
        width: dashboard.rowWidth
        height: implicitHeight
        entranceShown: dashboard.cardsShown
        entranceIndex: 5
    }
}
