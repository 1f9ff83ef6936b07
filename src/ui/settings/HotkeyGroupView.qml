import QtQuick
import QtQuick.Layouts
import Velmo

// One group of the reference: its title, how many of its shortcuts match,
// and their rows.
Column {
    id: block

    required property var group

    objectName: "hotkeyGroup-" + group.title
    spacing: 8

    RowLayout {
        x: 4
        width: parent.width - 8
        spacing: 7
        SymbolIcon {
            name: block.group.symbol
            size: 10.8
            color: AppTheme.secondaryText
        }
        Text {
            text: block.group.title.toUpperCase()
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(10.8)
            font.weight: Font.DemiBold
            font.letterSpacing: 0.5
            color: AppTheme.secondaryText
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "groupShortcutCount"
            text: block.group.shortcuts.length
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(10.5)
            font.weight: Font.DemiBold
            color: AppTheme.tertiaryText
        }
    }
    GlassList {
        width: parent.width
        Repeater {
            model: block.group.shortcuts
            Column {
                required property var modelData
                required property int index
                width: parent.width
                HotkeyRow {
                    width: parent.width
                    shortcut: modelData
                }
                Rectangle {
                    visible: index < block.group.shortcuts.length - 1
                    x: 126
                    width: parent.width - 126
                    height: 1
                    color: AppTheme.hairline
                }
            }
        }
    }
}
