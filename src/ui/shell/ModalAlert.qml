import QtQuick
import Velmo

// A question before something is removed: the title, the message and the
// `buttons` (a row of them, trailing-aligned), built afresh each time it
// opens.
ModalPopup {
    id: alert

    property string message
    property Component buttons

    sheetWidth: 420

    body: Column {
        spacing: 10
        ShellLabel {
            objectName: "alertTitle"
            width: parent.width
            text: alert.title
            size: 14.5
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: 3
        }
        ShellLabel {
            objectName: "alertMessage"
            visible: alert.message !== ""
            width: parent.width
            text: alert.message
            size: 12
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
            maximumLineCount: 6
        }
        Item {
            width: parent.width
            height: 8
        }
        Loader {
            anchors.right: parent.right
            sourceComponent: alert.buttons
        }
    }
}
