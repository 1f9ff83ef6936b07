import QtQuick
import Velmo

// A titled control of the key sheets: the title above the control.
Column {
    property string title
    default property alias control: holder.data

    spacing: 6

    Text {
        text: parent.title
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: AppTheme.secondaryText
    }
    Item {
        id: holder
        width: parent.width
        height: childrenRect.height
    }
}
