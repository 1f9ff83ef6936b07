import QtQuick
import Velmo

// The application's About panel: the icon, the name and the version.
ModalPopup {
    id: panel

    objectName: "aboutPanel"
    title: qsTr("About Velmo")
    width: 300
    shown: false

    contentItem: Column {
        spacing: 8
        VelmoIconTile {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 64
        }
        Item {
            width: 1
            height: 4
        }
        ShellLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Velmo"
            size: 16
            font.weight: Font.DemiBold
        }
        ShellLabel {
            objectName: "aboutVersion"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: DesignText.versionDisplay
            size: 12
            color: AppTheme.secondaryText
        }
        ShellLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Configure once, sync everywhere.")
            size: 11.5
            color: AppTheme.tertiaryText
        }
    }
}
