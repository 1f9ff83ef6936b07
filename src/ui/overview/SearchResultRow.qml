import QtQuick
import QtQuick.Templates as T
import Velmo

// One match of the overview's search: its symbol on a tinted tile, its name
// and detail, and a chevron; pressing it opens the item's section.
T.AbstractButton {
    id: row

    required property var entry

    implicitHeight: 60
    text: entry.title
    Accessible.name: entry.title + ", " + entry.detail
    focusPolicy: Qt.StrongFocus

    readonly property color tint: AppTheme[entry.tint]

    background: Rectangle {
        color: row.hovered ? AppTheme.fillSubtle : "transparent"
        FocusRing {
            shown: row.visualFocus
            controlRadius: 0
        }
    }
    contentItem: Item {
        Rectangle {
            id: tile
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 34
            height: 34
            radius: 9
            color: Qt.rgba(row.tint.r, row.tint.g, row.tint.b, 0.12)
            SymbolIcon {
                anchors.centerIn: parent
                name: row.entry.symbol
                size: 14
                color: row.tint
            }
        }
        Column {
            anchors.left: tile.right
            anchors.leftMargin: 12
            anchors.right: chevron.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            OverviewText {
                objectName: "searchRowTitle"
                width: parent.width
                text: row.entry.title
                size: 13.5
                font.weight: Font.DemiBold
            }
            OverviewText {
                objectName: "searchRowDetail"
                width: parent.width
                text: row.entry.detail
                size: 11.5
                color: AppTheme.secondaryText
            }
        }
        SymbolIcon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.right"
            size: 10
            color: AppTheme.secondaryText
        }
    }
}
