import QtQuick
import Velmo

// A root sheet until its screen is built: its title, a close button and
// the `content` (built afresh for each presentation, as the frame's body).
ModalPopup {
    id: sheet

    property string title
    property Component content: SheetPlaceholder {}

    body: Item {
        implicitHeight: Math.max(contentLoader.y + contentLoader.implicitHeight, 140)
        ShellLabel {
            objectName: "sheetTitle"
            anchors.left: parent.left
            anchors.right: close.left
            anchors.rightMargin: 12
            anchors.verticalCenter: close.verticalCenter
            text: sheet.title
            size: 16
            font.weight: Font.DemiBold
        }
        GlassIconButton {
            id: close
            objectName: "closeSheet"
            anchors.right: parent.right
            systemImage: "xmark"
            help: qsTr("Close")
            onClicked: sheet.close()
        }
        Rectangle {
            id: rule
            y: close.height + 14
            width: parent.width
            height: 1
            color: AppTheme.border
        }
        Loader {
            id: contentLoader
            objectName: "sheetContent"
            anchors.top: rule.bottom
            anchors.topMargin: 16
            anchors.left: parent.left
            anchors.right: parent.right
            sourceComponent: sheet.content
        }
    }
}
