import QtQuick
import Velmo

// One attention row of the tray panel: the symbol in a small tile, the
// title, and the button that leads to the fix.
Item {
    id: row

    property string symbol
    property color color
    property string title
    property string actionTitle
    signal triggered()

    implicitHeight: 38

    Rectangle {
        id: tile

        x: 6
        width: 25
        height: 25
        radius: 7
        anchors.verticalCenter: parent.verticalCenter
        color: AppTheme.fillHover

        SymbolIcon {
            anchors.centerIn: parent
            name: row.symbol
            size: 11.5
            color: row.color
        }
    }
    ShellLabel {
        anchors.left: tile.right
        anchors.leftMargin: 9
        anchors.right: button.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: row.title
        size: 12
        font.weight: Font.Medium
    }
    GlassButton {
        id: button

        objectName: "panelRowButton"
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        compact: true
        text: row.actionTitle
        onClicked: row.triggered()
    }
}
