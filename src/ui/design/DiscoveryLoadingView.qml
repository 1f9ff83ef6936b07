import QtQuick
import Velmo

// The card shown while a scan of this computer runs: the loader, the
// screen's message and the reassurance that the interface stays usable.
Item {
    id: card

    property string message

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
