import QtQuick
import QtQuick.Layouts
import Velmo

// The head card of a skill inspector: the tile, the name and summary, and
// a line with a symbol below them.
InsetPanel {
    id: card

    property string symbol
    property string name
    property string summary
    property int summaryLines: 4
    property string noteSymbol: "arrow.triangle.2.circlepath"
    property string note

    cornerRadius: 12
    implicitHeight: column.implicitHeight + 28

    ColumnLayout {
        id: column
        x: 14
        y: 14
        width: card.width - 28
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 48
                implicitHeight: 48
                radius: 12
                color: AppTheme.fillHover
                SymbolIcon {
                    anchors.centerIn: parent
                    name: card.symbol
                    size: 20
                    color: AppTheme.accentBright
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 4
                Text {
                    objectName: "cardName"
                    Layout.fillWidth: true
                    text: card.name
                    textFormat: Text.PlainText
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                    color: AppTheme.primaryText
                    // A name breaks between words, or is cut at its end.
                    wrapMode: Text.WordWrap
                    elide: Text.ElideRight
                    maximumLineCount: 2
                }
                Text {
                    objectName: "cardSummary"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: card.summary
                    textFormat: Text.PlainText
                    font.pointSize: VelmoMetrics.points(11.5)
                    font.weight: Font.Medium
                    color: AppTheme.secondaryText
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: card.summaryLines
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 5
            SymbolIcon {
                Layout.alignment: Qt.AlignTop
                name: card.noteSymbol
                size: 10.8
                color: AppTheme.secondaryText
            }
            Text {
                objectName: "cardNote"
                Layout.fillWidth: true
                text: card.note
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(10.8)
                font.weight: Font.Medium
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
            }
        }
    }
}
