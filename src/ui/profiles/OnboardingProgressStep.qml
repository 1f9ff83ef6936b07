import QtQuick
import Velmo

// The import's progress: one row per stage as the store reports it, and
// the recoverable issues once the import has ended with some.
OnboardingScrollArea {
    id: step

    required property OnboardingViewModel viewModel

    ClassicPanel {
        id: panel
        objectName: "progressPanel"
        cornerRadius: 12
        width: parent.width
        height: rows.implicitHeight
        visible: stages.count > 0

        Column {
            id: rows
            width: panel.width
            // Each stage keeps its row as its state changes: a new state
            // updates the row in place rather than building the list again.
            Repeater {
                id: stages
                model: KeyedRowModel {
                    rows: step.viewModel.progressRows
                }
                delegate: Item {
                    id: stage
                    required property var row
                    required property int index
                    readonly property color tone: AppTheme[row.tone]
                    objectName: "progressRow-" + row.id
                    width: rows.width
                    height: Math.max(texts.implicitHeight, 18) + 26
                    Accessible.role: Accessible.ListItem
                    Accessible.name: row.title + ", " + row.stateText

                    Item {
                        id: glyph
                        x: 13
                        y: 13
                        width: 22
                        height: 16
                        SymbolIcon {
                            visible: stage.row.symbol !== ""
                            anchors.centerIn: parent
                            name: stage.row.symbol
                            size: 13
                            color: stage.tone
                        }
                        ActivitySpinner {
                            visible: stage.row.symbol === ""
                            anchors.centerIn: parent
                            width: 14
                            height: 14
                        }
                    }
                    Column {
                        id: texts
                        anchors.left: glyph.right
                        anchors.leftMargin: 12
                        anchors.right: stateLabel.left
                        anchors.rightMargin: 12
                        y: 13
                        spacing: 3
                        Text {
                            width: parent.width
                            text: stage.row.title
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: AppTheme.primaryText
                            elide: Text.ElideRight
                        }
                        TextEdit {
                            objectName: "progressDetail"
                            width: parent.width
                            text: stage.row.detail
                            textFormat: TextEdit.PlainText
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            font.pointSize: VelmoMetrics.points(10.5)
                            color: stage.row.failed ? AppTheme.warning : AppTheme.secondaryText
                            Accessible.name: text
                        }
                    }
                    Text {
                        id: stateLabel
                        objectName: "progressState"
                        anchors.right: parent.right
                        anchors.rightMargin: 13
                        y: 14
                        text: stage.row.stateText
                        textFormat: Text.PlainText
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        color: stage.tone
                    }
                    Rectangle {
                        visible: stage.index < stages.count - 1
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: AppTheme.border
                    }
                }
            }
        }
    }
    Item {
        visible: issues.visible
        width: 1
        height: 12
    }
    Rectangle {
        id: issues
        objectName: "recoverableIssues"
        visible: step.viewModel.recoverableIssues.length > 0
        width: parent.width
        height: issueColumn.implicitHeight + 24
        radius: 10
        color: Qt.rgba(AppTheme.warning.r, AppTheme.warning.g, AppTheme.warning.b, 0.08)

        Column {
            id: issueColumn
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 6
            Row {
                spacing: 5
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "exclamationmark.triangle.fill"
                    size: 11.5
                    color: AppTheme.warning
                }
                Text {
                    text: qsTr("Recoverable issues")
                    textFormat: Text.PlainText
                    font.pointSize: VelmoMetrics.points(11.5)
                    font.weight: Font.DemiBold
                    color: AppTheme.warning
                }
            }
            Repeater {
                model: step.viewModel.recoverableIssues
                delegate: Text {
                    required property string modelData
                    width: issueColumn.width
                    text: modelData
                    textFormat: Text.PlainText
                    font.pointSize: VelmoMetrics.points(10.5)
                    color: AppTheme.primaryText
                    wrapMode: Text.Wrap
                }
            }
            Text {
                width: parent.width
                text: qsTr("Fix the affected client or keyring permission, then choose Retry. Successful imports will not be duplicated.")
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(10.5)
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
            }
        }
    }
}
