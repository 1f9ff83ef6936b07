import QtQuick
import Velmo

// In place of the dashboard while the search text holds anything: the
// matching servers, clients, keys, prompts and recent activity in one panel.
Column {
    id: results

    required property OverviewViewModel overview

    padding: 24
    spacing: 16

    Column {
        spacing: 4
        OverviewText {
            text: qsTr("Search results")
            size: 18
            font.weight: Font.DemiBold
        }
        OverviewText {
            text: qsTr("Showing matching servers, clients, API keys, prompts, and recent activity.")
            size: 12.5
            color: AppTheme.secondaryText
        }
    }
    SoftPanel {
        objectName: "searchResultsPanel"
        cornerRadius: 16
        width: results.width - 2 * results.padding
        height: list.implicitHeight

        Column {
            id: list
            width: parent.width

            Repeater {
                objectName: "searchRows"
                model: results.overview.searchRows
                delegate: Column {
                    required property var modelData
                    required property int index
                    width: list.width
                    SearchResultRow {
                        objectName: "searchRow"
                        width: parent.width
                        entry: parent.modelData
                        onClicked: results.overview.openSection(entry.destination)
                    }
                    Rectangle {
                        objectName: "searchRowDivider"
                        visible: parent.index < results.overview.searchRows.length - 1
                        width: parent.width
                        height: 1
                        color: AppTheme.border
                    }
                }
            }
            Item {
                objectName: "searchEmptyState"
                visible: results.overview.searchRows.length === 0
                width: parent.width
                height: Math.max(220, emptyColumn.implicitHeight)
                Column {
                    id: emptyColumn
                    anchors.centerIn: parent
                    spacing: 8
                    SymbolIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "magnifyingglass"
                        size: 24
                        color: AppTheme.secondaryText
                    }
                    OverviewText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("No matches")
                        size: 14
                        font.weight: Font.DemiBold
                    }
                    OverviewText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("Try a server, client, provider, or key name.")
                        size: 12
                        color: AppTheme.secondaryText
                    }
                }
            }
        }
    }
}
