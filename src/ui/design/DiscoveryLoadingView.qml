import QtQuick
import Velmo

// The card shown while a scan of this computer runs: the loader, the
// screen's message and the reassurance that the interface stays usable.
// A page keeps its card hidden until a scan runs, so the card is built
// when it first shows: its loader's ring and glows cost a page's first
// frame otherwise.
Item {
    id: card

    property string message
    property bool shownOnce: false
    onVisibleChanged: if (visible) shownOnce = true

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight

    Loader {
        id: content
        anchors.fill: parent
        active: card.visible || card.shownOnce
        sourceComponent: Item {
            implicitWidth: column.implicitWidth + 48
            implicitHeight: column.implicitHeight + 48

            Rectangle {
                anchors.fill: parent
                radius: 14
                color: SystemStyle.regularMaterial
                border.width: 1
                border.color: AppTheme.border
            }
            Column {
                id: column
                anchors.centerIn: parent
                spacing: 13
                ChromaticOrbitLoader {
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 40
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: card.message
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: AppTheme.primaryText
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("The interface remains available while the scan runs.")
                    textFormat: Text.PlainText
                    font.pixelSize: 10
                    color: AppTheme.secondaryText
                }
            }
        }
    }
}
