import QtQuick
import Velmo

// The frame of a root sheet: its title, a close button and the body. The
// bodies stand in for the sheets' screens until those are built.
ModalPopup {
    id: sheet

    property string title
    default property alias body: bodyHolder.data

    width: 560

    contentItem: Item {
        implicitHeight: Math.max(bodyHolder.y + bodyHolder.childrenRect.height, 140)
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
        Item {
            id: bodyHolder
            anchors.top: rule.bottom
            anchors.topMargin: 16
            anchors.left: parent.left
            anchors.right: parent.right
            height: childrenRect.height
        }
    }
}
