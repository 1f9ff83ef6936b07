import QtQuick
import QtQuick.Layouts
import Velmo

// Ask Velmo's global shortcut: the picker, which takes effect at once, and
// whether the desktop let Velmo have the keys.
SoftPanel {
    id: card

    objectName: "hotkeySummaryCard"
    readonly property var selectedOption: HotkeysViewModel.globalShortcutOption(Store.globalShortcutID ?? "")
    readonly property string status: Store.globalShortcutStatus ?? ""
    readonly property string statusTone: HotkeysViewModel.globalShortcutTone(status)

    cornerRadius: 16
    height: layout.implicitHeight + 28

    RowLayout {
        id: layout
        x: 14
        y: 14
        width: card.width - 28
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            radius: 12
            color: AppTheme.fillHover
            SymbolIcon {
                anchors.centerIn: parent
                name: "sparkle.magnifyingglass"
                size: 19
                font.weight: Font.DemiBold
                color: AppTheme.accentBright
            }
        }
        Column {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            spacing: 5
            Text {
                text: qsTr("Ask Velmo is the main hotkey surface")
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
            }
            Text {
                width: parent.width
                text: qsTr("Use the command center to search, jump, run actions, and launch prompts without leaving the keyboard.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pointSize: VelmoMetrics.points(11.2)
                font.weight: Font.Medium
                color: AppTheme.secondaryText
            }
            Item {
                width: 1
                height: 3
            }
            Row {
                spacing: 8
                ThemedMenuField {
                    id: picker
                    objectName: "globalShortcutPicker"
                    width: 170
                    anchors.verticalCenter: parent.verticalCenter
                    options: HotkeysViewModel.globalShortcutOptions
                    label: function (option) { return option ? option.label : "" }
                    symbol: function (option) { return option ? option.symbol : "keyboard" }
                    selection: card.selectedOption
                    Accessible.name: qsTr("Global shortcut: ") + (card.selectedOption.label ?? "")
                    onActivated: option => {
                        Store.setGlobalShortcut(option.id)
                        // The store's choice shows, not the item pressed.
                        selection = Qt.binding(() => card.selectedOption)
                    }
                }
                StatusPill {
                    objectName: "globalShortcutStatus"
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.status
                    tint: card.statusTone === "healthy" ? AppTheme.healthy
                        : card.statusTone === "secondary" ? AppTheme.secondaryText : AppTheme.warning
                }
            }
        }
    }
}
