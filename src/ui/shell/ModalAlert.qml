import QtQuick
import Velmo

// A question before something is removed: the title, the message and the
// buttons (the modal's children), trailing-aligned.
ModalPopup {
    id: alert

    property string title
    property string message
    default property alias buttons: buttonRow.data

    width: 420

    contentItem: Column {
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
        Row {
            id: buttonRow
            anchors.right: parent.right
            spacing: 8
        }
    }
}
