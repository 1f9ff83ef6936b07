import QtQuick
import QtQuick.Layouts
import Velmo

// One shortcut: its key caps, what it does, where it applies and whether
// it works everywhere or only in context. Display only.
Item {
    id: row

    required property var shortcut

    objectName: "hotkey-" + shortcut.title
    implicitHeight: Math.max(64, layout.implicitHeight + 16)
    Accessible.role: Accessible.ListItem
    Accessible.name: shortcut.title + ", " + shortcut.keys

    HoverHandler {
        id: hover
    }
    RowSelectionBackground {
        anchors.fill: parent
        selected: false
        hovering: hover.hovered
    }

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 13

        Item {
            Layout.preferredWidth: 98
            Layout.preferredHeight: caps.implicitHeight
            HotkeyCaps {
                id: caps
                keys: row.shortcut.keys
            }
        }
        Column {
            Layout.fillWidth: true
            spacing: 2
            Text {
                width: parent.width
                text: row.shortcut.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pointSize: VelmoMetrics.points(13.3)
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
            }
            Text {
                width: parent.width
                text: row.shortcut.description
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pointSize: VelmoMetrics.points(11.2)
                color: AppTheme.secondaryText
            }
        }
        MetaChip {
            Layout.leftMargin: 10
            text: row.shortcut.scope
        }
        HotkeyStatusBadge {
            text: row.shortcut.status
            tint: row.shortcut.tone === "healthy" ? AppTheme.healthy
                : row.shortcut.tone === "warning" ? AppTheme.warning : AppTheme.secondaryText
        }
    }
}
