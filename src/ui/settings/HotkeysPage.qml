import QtQuick
import QtQuick.Layouts
import Velmo

// The keyboard shortcuts page: the global shortcut that brings Velmo
// forward with Ask Velmo open, and the application's own shortcuts,
// filtered by the page's search field. The page installs none of them.
Item {
    id: page

    objectName: "page-Hotkeys"
    readonly property string query: Store.searchText ?? ""
    readonly property var groups: HotkeysViewModel.filteredGroups(query)

    ListScaffold {
        anchors.fill: parent

        controls: [
            Text {
                objectName: "shortcutCount"
                text: HotkeysViewModel.countLabel(page.query)
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(11.5)
                font.weight: Font.Medium
                color: AppTheme.tertiaryText
            },
            Item { Layout.fillWidth: true },
            Row {
                spacing: 5
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "keyboard"
                    size: 11
                    color: AppTheme.tertiaryText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("App hotkeys today")
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: AppTheme.tertiaryText
                }
            }
        ]

        Column {
            width: parent.width
            spacing: 14
            HotkeySummaryCard {
                width: parent.width
            }
            Repeater {
                model: page.groups
                HotkeyGroupView {
                    required property var modelData
                    width: parent ? parent.width : 0
                    group: modelData
                }
            }
        }
    }
}
