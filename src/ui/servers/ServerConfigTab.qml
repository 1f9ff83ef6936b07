import QtQuick
import Velmo

// How the shown server starts and where it came from, read-only: the
// launch line (credential values masked), the working directory, its
// secrets by name only, and its source clients and files.
Column {
    id: tab

    required property ServerInspectorViewModel inspector

    width: parent ? parent.width : 0
    spacing: 14

    InspectorGroup {
        objectName: "configurationGroup"
        title: qsTr("Configuration")
        symbol: "terminal.fill"

        Item {
            width: parent.width
            height: launch.implicitHeight + 28
            Rectangle {
                x: 8
                y: 8
                width: parent.width - 16
                height: launch.implicitHeight + 12
                radius: 6
                color: AppTheme.inset
                border.width: 1
                border.color: AppTheme.hairline
                TextEdit {
                    id: launch
                    objectName: "launchLine"
                    x: 8
                    y: 6
                    width: parent.width - 16
                    readOnly: true
                    selectByMouse: true
                    text: tab.inspector.launchLine
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.WrapAnywhere
                    font.family: SystemStyle.monospaceFamily
                    font.pointSize: VelmoMetrics.points(11.5)
                    color: AppTheme.primaryText
                    selectionColor: Qt.rgba(AppTheme.interactive.r, AppTheme.interactive.g, AppTheme.interactive.b, 0.35)
                    Accessible.name: qsTr("Launch line")
                }
            }
        }
        InspectorRow {
            objectName: "workingDirectoryRow"
            label: qsTr("Working dir")
            value: tab.inspector.workingDirectory
        }
        InspectorRow {
            objectName: "noSecretsRow"
            visible: tab.inspector.secretNames.length === 0
            height: visible ? implicitHeight : 0
            label: qsTr("Secrets")
            value: qsTr("None referenced")
        }
        Repeater {
            model: tab.inspector.secretNames
            delegate: Item {
                required property string modelData
                objectName: "secretRow-" + modelData
                width: parent ? parent.width : 0
                height: 34
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData + ", " + qsTr("Hidden")
                Row {
                    x: 11
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "key.fill"
                        size: 11
                        color: AppTheme.secondaryText
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData
                        textFormat: Text.PlainText
                        font.family: SystemStyle.monospaceFamily
                        font.pointSize: VelmoMetrics.points(11.5)
                        font.weight: Font.Medium
                        color: AppTheme.primaryText
                    }
                }
                Text {
                    anchors.right: parent.right
                    anchors.rightMargin: 11
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Hidden")
                    textFormat: Text.PlainText
                    font.pointSize: VelmoMetrics.points(11.5)
                    color: AppTheme.secondaryText
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: AppTheme.border
                }
            }
        }
    }

    InspectorGroup {
        objectName: "sourceGroup"
        visible: tab.inspector.sourceClients.length > 0 || tab.inspector.sourcePaths.length > 0
        title: qsTr("Source")
        symbol: "folder.fill"
        Repeater {
            model: tab.inspector.sourceClients
            delegate: InspectorRow {
                required property string modelData
                objectName: "sourceClientRow"
                label: qsTr("MCP Client")
                value: modelData
            }
        }
        Repeater {
            model: tab.inspector.sourcePaths
            delegate: InspectorRow {
                required property string modelData
                objectName: "sourcePathRow"
                label: qsTr("Path")
                value: modelData
                monospaced: true
            }
        }
    }
}
