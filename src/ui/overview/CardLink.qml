import QtQuick
import QtQuick.Templates as T
import Velmo

// The small text button at the right end of a dashboard card's header: the
// title and an arrow, leading to the page behind the tile.
T.AbstractButton {
    id: link

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + 4
    Accessible.name: text
    focusPolicy: Qt.StrongFocus

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        OverviewText {
            anchors.verticalCenter: parent.verticalCenter
            text: link.text
            size: 11.5
            font.weight: Font.Medium
            color: link.hovered ? AppTheme.primaryText : AppTheme.secondaryText
        }
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow.right"
            size: 11.5
            color: link.hovered ? AppTheme.primaryText : AppTheme.secondaryText
        }
    }
    FocusRing {
        shown: link.visualFocus
        controlRadius: 4
    }
}
