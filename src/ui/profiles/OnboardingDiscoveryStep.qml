import QtQuick
import Velmo

// The discovery page: the scan's loader while discovery or the preview
// runs, else one row per supported client with what was found of it.
Item {
    id: step

    required property OnboardingViewModel viewModel

    implicitHeight: viewModel.showsScanning ? scanning.height : list.height

    Column {
        id: scanning

        property bool shownOnce: false

        objectName: "discoveryScanning"
        visible: step.viewModel.showsScanning
        width: step.width
        height: Math.max(260, implicitHeight)
        spacing: 12
        topPadding: (height - 36 - 12 - scanText.implicitHeight) / 2
        onVisibleChanged: if (visible) shownOnce = true
        // Built when the scan first shows, then kept: its ring and glows
        // would cost the page's build ahead of its step otherwise.
        Loader {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 36
            height: 36
            active: scanning.shownOnce || scanning.visible
            sourceComponent: ChromaticOrbitLoader {
                size: 36
            }
        }
        Text {
            id: scanText
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Scanning local client paths…")
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Medium
            color: AppTheme.primaryText
        }
    }

    ClassicPanel {
        id: list
        objectName: "discoveryList"
        visible: !step.viewModel.showsScanning
        cornerRadius: 12
        width: step.width
        height: rows.implicitHeight

        Column {
            id: rows
            width: list.width
            Repeater {
                id: clientRows
                // A change of the store keeps the rows: the one whose
                // client changed updates in place.
                model: KeyedRowModel {
                    keyField: "name"
                    rows: step.viewModel.discoveryRows
                }
                delegate: Item {
                    id: entry
                    required property var row
                    required property int index
                    objectName: "discoveryRow-" + row.name
                    width: rows.width
                    height: 66
                    Accessible.role: Accessible.ListItem
                    Accessible.name: row.name + ", " + row.pillText

                    RowIcon {
                        id: icon
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: entry.row.symbol
                        active: entry.row.found
                        size: 38
                    }
                    Column {
                        anchors.left: icon.right
                        anchors.leftMargin: 12
                        anchors.right: pill.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 3
                        Text {
                            width: parent.width
                            text: entry.row.name
                            textFormat: Text.PlainText
                            font.pointSize: VelmoMetrics.points(12.5)
                            font.weight: Font.DemiBold
                            color: AppTheme.primaryText
                            elide: Text.ElideRight
                        }
                        Text {
                            objectName: "discoveryDetail"
                            width: parent.width
                            text: entry.row.detail
                            textFormat: Text.PlainText
                            font.family: SystemStyle.monospaceFamily
                            font.pointSize: VelmoMetrics.points(10.5)
                            color: AppTheme.secondaryText
                            maximumLineCount: 1
                            elide: Text.ElideMiddle
                        }
                    }
                    StatusPill {
                        id: pill
                        objectName: "discoveryPill"
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.row.pillText
                        tint: entry.row.found ? AppTheme.healthy : AppTheme.secondaryText
                    }
                    Rectangle {
                        visible: entry.index < clientRows.count - 1
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: AppTheme.border
                    }
                }
            }
        }
    }
}
