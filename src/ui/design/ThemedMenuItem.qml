import QtQuick
import QtQuick.Templates as T
import Velmo

// A menu row: a checkmark column, the title and, at the trailing edge, the
// key equivalent in its Linux form ("Ctrl+Shift+N"). The highlighted row,
// under the pointer or reached with the arrows, takes the interactive fill.
// A destructive item ("Remove", "Delete") draws its title in the error
// colour and takes the error fill when highlighted.
T.MenuItem {
    id: item

    property string shortcutText
    property bool destructive: false
    readonly property color titleColor: highlighted ? "white" : destructive ? AppTheme.error : AppTheme.primaryText

    implicitWidth: 22 + title.implicitWidth + (shortcutText !== "" ? 28 + keys.implicitWidth : 0) + leftPadding + rightPadding
    implicitHeight: 26
    leftPadding: 8
    rightPadding: 12
    opacity: enabled ? 1 : 0.42
    Accessible.name: text

    contentItem: Item {
        SymbolIcon {
            visible: item.checked
            width: 14
            anchors.verticalCenter: parent.verticalCenter
            name: "checkmark"
            size: 10
            color: item.titleColor
        }
        Text {
            id: title
            objectName: "menuItemTitle"
            x: 22
            width: parent.width - x - (keys.visible ? keys.implicitWidth + 20 : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(12.5)
            color: item.titleColor
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            id: keys
            visible: item.shortcutText !== ""
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: item.shortcutText
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(12)
            color: item.highlighted ? "white" : AppTheme.tertiaryText
        }
    }
    background: Rectangle {
        objectName: "menuItemFill"
        radius: 6
        color: item.highlighted && item.enabled ? (item.destructive ? AppTheme.error : AppTheme.interactive) : "transparent"
    }
}
