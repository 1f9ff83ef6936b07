import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Velmo

// The review of one client's instruction file: the file as it is beside
// the stored canonical document, and the write. The store closes it when
// the write ends, whatever came of it.
ModalPopup {
    id: sheet

    title: bodyItem ? bodyItem.review.title ?? "" : ""
    sheetWidth: 860
    sheetHeight: 540
    padding: 0

    body: Item {
        id: content
        readonly property var review: InstructionTargetViewModel.review(Store)

        component Pane: Column {
            id: pane
            property string title
            property string text
            spacing: 0
            Text {
                leftPadding: 14
                height: 30
                verticalAlignment: Text.AlignVCenter
                text: pane.title.toUpperCase()
                textFormat: Text.PlainText
                font.pixelSize: 9
                font.weight: Font.DemiBold
                font.letterSpacing: 0.7
                color: AppTheme.tertiaryText
            }
            Rectangle { width: parent.width; height: 1; color: AppTheme.hairline }
            Rectangle {
                width: parent.width
                height: pane.height - 31
                color: Qt.rgba(AppTheme.inset.r, AppTheme.inset.g, AppTheme.inset.b, AppTheme.inset.a * 0.4)
                Basic.ScrollView {
                    id: paneScroller
                    anchors.fill: parent
                    contentWidth: availableWidth
                    Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AlwaysOn
                    TextEdit {
                        objectName: "paneText"
                        width: paneScroller.availableWidth
                        padding: 12
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        text: pane.text === "" ? " " : pane.text
                        font.pointSize: VelmoMetrics.points(10.5)
                        font.family: SystemStyle.monospaceFamily
                        color: AppTheme.primaryText
                    }
                }
            }
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 16
                Column {
                    Layout.fillWidth: true
                    spacing: 3
                    Text {
                        objectName: "reviewTitle"
                        text: content.review.title ?? ""
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: AppTheme.primaryText
                    }
                    Text {
                        text: content.review.displayPath ?? ""
                        textFormat: Text.PlainText
                        font.pointSize: VelmoMetrics.points(9.5)
                        font.family: SystemStyle.monospaceFamily
                        color: AppTheme.secondaryText
                    }
                }
                Row {
                    spacing: 5
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "arrow.left.arrow.right"
                        size: 10.5
                        color: AppTheme.warning
                    }
                    Text {
                        objectName: "reviewChange"
                        text: content.review.changeLabel ?? ""
                        textFormat: Text.PlainText
                        font.pointSize: VelmoMetrics.points(10.5)
                        font.weight: Font.Medium
                        color: AppTheme.warning
                    }
                }
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.border }
            Row {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Pane {
                    objectName: "currentPane"
                    width: (parent.width - 1) / 2
                    height: parent.height
                    title: qsTr("Current file")
                    text: content.review.currentText ?? ""
                }
                Rectangle { width: 1; height: parent.height; color: AppTheme.border }
                Pane {
                    objectName: "proposedPane"
                    width: (parent.width - 1) / 2
                    height: parent.height
                    title: qsTr("Proposed (canonical)")
                    text: content.review.proposedText ?? ""
                }
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.border }
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 14
                spacing: 10
                SymbolIcon {
                    name: "arrow.counterclockwise.circle"
                    size: 10
                    color: AppTheme.secondaryText
                }
                Text {
                    objectName: "reviewFootnote"
                    text: content.review.footnote ?? ""
                    textFormat: Text.PlainText
                    font.pixelSize: 10
                    color: AppTheme.secondaryText
                }
                Item { Layout.fillWidth: true }
                GlassButton {
                    objectName: "closeSheet"
                    text: qsTr("Cancel")
                    compact: true
                    onClicked: Store.instructionApplyTarget = null
                }
                GlassButton {
                    objectName: "writeInstructions"
                    text: content.review.writeTitle ?? ""
                    prominent: true
                    compact: true
                    enabled: Store.isInstructionsBusy !== true
                    onClicked: Store.applyInstructions(content.review.clientName)
                }
            }
        }
    }
}
