import QtQuick
import Velmo

// The clients tile: one chip per installed client, wrapping onto further
// lines when the tile is narrow; its title counts the clients in sync.
DashboardCard {
    id: card

    required property OverviewViewModel overview
    readonly property var clients: overview.clients

    objectName: "clientsStripTile"
    label: clients.title ?? ""
    trailing: CardLink {
        objectName: "clientsOpenLink"
        text: "Open"
        onClicked: card.overview.openSection(Section.Clients)
    }

    Item {
        width: card.width
        implicitHeight: strip.implicitHeight + 16
        FlowLayoutLite {
            id: strip
            objectName: "clientsStrip"
            x: 18
            width: parent.width - 36
            spacing: 8
            Repeater {
                model: card.clients.chips ?? []
                delegate: ClientChip {
                    required property var modelData
                    objectName: "clientChip"
                    entry: modelData
                    onClicked: card.overview.openSection(Section.Clients)
                }
            }
        }
    }
}
