import QtQuick
import QtQuick.Templates as T
import Velmo

// A menu row: a checkmark column, the title and, at the trailing edge, the
// key equivalent in its Linux form ("Ctrl+Shift+N"). The highlighted row,
// under the pointer or reached with the arrows, takes the interactive fill.
T.MenuItem {
    id: item

    property string shortcutText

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
            color: item.highlighted ? "white" : AppTheme.primaryText
        }
        Text {
            id: title
            x: 22
            width: parent.width - x - (keys.visible ? keys.implicitWidth + 20 : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(12.5)
            color: item.highlighted ? "white" : AppTheme.primaryText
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
        radius: 6
        color: item.highlighted && item.enabled ? AppTheme.interactive : "transparent"
    }
}
