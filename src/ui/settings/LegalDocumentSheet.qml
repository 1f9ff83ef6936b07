import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Velmo

// One of the documents that ship with Velmo (a LegalDocument case, -1 for
// none): a fixed header with "Done", then the introduction and the titled
// sections, scrolling, every paragraph selectable. The security page's
// first paragraph is read afresh each time the sheet opens.
ModalPopup {
    id: sheet

    property int document: -1

    title: bodyItem ? bodyItem.header.title ?? "" : ""
    sheetWidth: 680
    sheetHeight: 620
    padding: 0
    // "Done" is the only way out, on Return.
    cancelsOnEscape: false
    defaultActionEnabled: true
    onDefaultActionRequested: close()

    body: Item {
        id: bodyItem
        readonly property var header: LegalDocumentViewModel.header(sheet.document)
        readonly property var introduction: LegalDocumentViewModel.introduction(sheet.document)
        readonly property var sections: LegalDocumentViewModel.sections(sheet.document)

        SheetHeader {
            inset: 20
            minimumHeight: 70
            id: header
            width: parent.width
            symbol: bodyItem.header.symbol ?? ""
            title: bodyItem.header.title ?? ""
            subtitle: bodyItem.header.subtitle ?? ""
            GlassButton {
                objectName: "closeSheet"
                compact: true
                text: qsTr("Done")
                onClicked: sheet.close()
            }
        }
        Rectangle {
            id: rule
            anchors.top: header.bottom
            width: parent.width
            height: 1
            color: AppTheme.border
        }
        Basic.ScrollView {
            id: scroller
            objectName: "legalScroller"
            anchors.top: rule.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            contentWidth: availableWidth
            contentHeight: column.implicitHeight + 44
            Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AsNeeded

            Column {
                id: column
                x: 22
                y: 22
                width: scroller.availableWidth - 44
                spacing: 18

                Repeater {
                    model: bodyItem.introduction
                    LegalParagraph {
                        required property string modelData
                        width: column.width
                        text: modelData
                    }
                }
                Repeater {
                    model: bodyItem.sections
                    Column {
                        id: section
                        required property var modelData
                        width: column.width
                        spacing: 8
                        Text {
                            width: parent.width
                            text: section.modelData.title
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: AppTheme.primaryText
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Repeater {
                            model: section.modelData.paragraphs
                            LegalParagraph {
                                required property string modelData
                                width: section.width
                                text: modelData
                            }
                        }
                        Repeater {
                            model: section.modelData.bullets
                            Row {
                                required property string modelData
                                width: section.width
                                spacing: 8
                                Text {
                                    id: bullet
                                    text: "\u2022"
                                    textFormat: Text.PlainText
                                    color: AppTheme.secondaryText
                                }
                                LegalParagraph {
                                    width: parent.width - bullet.width - 8
                                    text: parent.modelData
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
