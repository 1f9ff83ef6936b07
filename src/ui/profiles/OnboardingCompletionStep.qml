import QtQuick
import QtQuick.Layouts
import Velmo

// The outcome of the import: four figure tiles of the workspace as it now
// is and where the private backup went; nothing before a summary exists.
Column {
    id: step

    required property OnboardingViewModel viewModel

    spacing: 14
    visible: viewModel.hasSummary

    RowLayout {
        width: step.width
        spacing: 12
        Repeater {
            // A change of the store keeps the tiles.
            model: KeyedRowModel {
                keyField: "title"
                rows: step.viewModel.summaryMetrics
            }
            delegate: ClassicPanel {
                id: tile
                required property var row
                objectName: "metric-" + row.title
                cornerRadius: 12
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: metric.implicitHeight + 26
                Accessible.role: Accessible.StaticText
                Accessible.name: row.title + ": " + row.value

                Column {
                    id: metric
                    x: 13
                    y: 13
                    width: tile.width - 26
                    spacing: 8
                    SymbolIcon {
                        name: tile.row.symbol
                        size: 14
                        color: AppTheme.accentBright
                    }
                    Text {
                        objectName: "metricValue"
                        text: tile.row.value
                        textFormat: Text.PlainText
                        font.pixelSize: 22
                        font.weight: Font.DemiBold
                        color: AppTheme.primaryText
                    }
                    Text {
                        width: parent.width
                        text: tile.row.title
                        textFormat: Text.PlainText
                        font.pointSize: VelmoMetrics.points(10.5)
                        color: AppTheme.secondaryText
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
    ClassicPanel {
        id: backup
        objectName: "backupCard"
        cornerRadius: 12
        width: step.width
        height: backupColumn.implicitHeight + 28

        Column {
            id: backupColumn
            x: 14
            y: 14
            width: backup.width - 28
            spacing: 8
            Row {
                spacing: 5
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "externaldrive.badge.timemachine"
                    size: 11.5
                    color: AppTheme.primaryText
                }
                Text {
                    text: qsTr("Private setup backup")
                    textFormat: Text.PlainText
                    font.pointSize: VelmoMetrics.points(11.5)
                    font.weight: Font.DemiBold
                    color: AppTheme.primaryText
                }
            }
            TextEdit {
                objectName: "backupPath"
                width: parent.width
                text: step.viewModel.backupText
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                font.family: SystemStyle.monospaceFamily
                font.pointSize: VelmoMetrics.points(10.5)
                color: AppTheme.secondaryText
                Accessible.name: text
            }
        }
    }
}
