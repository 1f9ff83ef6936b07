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
        visible: step.viewModel.progressRows.length > 0

        Column {
            id: rows
            width: panel.width
            Repeater {
                model: step.viewModel.progressRows
                delegate: Item {
                    id: row
                    required property var modelData
                    required property int index
                    readonly property color tone: AppTheme[modelData.tone]
                    objectName: "progressRow-" + modelData.id
                    width: rows.width
                    height: Math.max(texts.implicitHeight, 18) + 26
                    Accessible.role: Accessible.ListItem
                    Accessible.name: modelData.title + ", " + modelData.stateText

                    Item {
                        id: glyph
                        x: 13
                        y: 13
                        width: 22
                        height: 16
                        SymbolIcon {
                            visible: row.modelData.symbol !== ""
                            anchors.centerIn: parent
                            name: row.modelData.symbol
                            size: 13
                            color: row.tone
                        }
                        ActivitySpinner {
                            visible: row.modelData.symbol === ""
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
                            text: row.modelData.title
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: AppTheme.primaryText
                            elide: Text.ElideRight
                        }
                        TextEdit {
                            objectName: "progressDetail"
                            width: parent.width
                            text: row.modelData.detail
                            textFormat: TextEdit.PlainText
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            font.pointSize: VelmoMetrics.points(10.5)
                            color: row.modelData.failed ? AppTheme.warning : AppTheme.secondaryText
                            Accessible.name: text
                        }
                    }
                    Text {
                        id: stateLabel
                        objectName: "progressState"
                        anchors.right: parent.right
                        anchors.rightMargin: 13
                        y: 14
                        text: row.modelData.stateText
                        textFormat: Text.PlainText
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        color: row.tone
                    }
                    Rectangle {
                        visible: row.index < step.viewModel.progressRows.length - 1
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
