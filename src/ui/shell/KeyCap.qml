import QtQuick
import Velmo

// A key as the bar shows a shortcut ("Ctrl+K"): the text on a small inset
// cap with a hairline.
Rectangle {
    id: cap

    property string text

    implicitWidth: label.implicitWidth + 14
    implicitHeight: 20
    radius: 6
    color: AppTheme.inset
    border.width: 1
    border.color: AppTheme.hairline

    ShellLabel {
        id: label
        anchors.centerIn: parent
        text: cap.text
        size: 9.8
        font.weight: Font.DemiBold
        color: AppTheme.secondaryText
    }
}
