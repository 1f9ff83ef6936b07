import QtQuick
import Velmo

// One row of the command bar: the result's symbol on a tile, its title and
// subtitle, and its group in a pill. The whole row is clickable; the row
// draws no hover state of its own: it tells where the pointer is over it,
// in the window's coordinates, and the bar decides about the selection.
// `result` is a row of BottomCommandBarViewModel.results.
Item {
    id: row

    required property var result
    property bool selected: false

    signal activated()
    signal pointed(point scenePosition)

    implicitHeight: 50
    Accessible.role: Accessible.Button
    Accessible.name: result.title
    Accessible.description: result.accessibilityHint
    Accessible.selected: selected
    Accessible.onPressAction: row.activated()

    RowSelectionBackground {
        anchors.fill: parent
        selected: row.selected
        hovering: false
    }
    Rectangle {
        id: tile
        objectName: "resultTile"
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        radius: 9
        color: row.selected ? AppTheme.fillStrong : AppTheme.fillSubtle
        SymbolIcon {
            anchors.centerIn: parent
            name: row.result.symbol
            size: 12.5
            color: row.result.warning ? AppTheme.warning : AppTheme.primaryText
        }
    }
    Column {
        anchors.left: tile.right
        anchors.leftMargin: 10
        anchors.right: group.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        ShellLabel {
            objectName: "resultTitle"
            width: parent.width
            text: row.result.title
            size: 12.4
            font.weight: Font.DemiBold
        }
        ShellLabel {
            objectName: "resultSubtitle"
            width: parent.width
            text: row.result.subtitle
            size: 10.6
            font.weight: Font.Medium
            color: AppTheme.secondaryText
        }
    }
    Rectangle {
        id: group
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: groupLabel.implicitWidth + 16
        height: 20
        radius: height / 2
        color: AppTheme.fillSubtle
        border.width: 1
        border.color: AppTheme.hairline
        ShellLabel {
            id: groupLabel
            objectName: "resultGroup"
            anchors.centerIn: parent
            text: row.result.group
            size: 9.8
            font.weight: Font.DemiBold
            color: AppTheme.tertiaryText
        }
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: row.pointed(mapToItem(null, mouseX, mouseY))
        onPositionChanged: (mouse) => row.pointed(mapToItem(null, mouse.x, mouse.y))
        onClicked: row.activated()
    }
}
