import QtQuick
import Velmo

// A section label of the work-mode page, in capitals.
Text {
    property string title

    leftPadding: 4
    text: title.toUpperCase()
    textFormat: Text.PlainText
    font.pixelSize: 11
    font.weight: Font.DemiBold
    font.letterSpacing: 0.8
    color: AppTheme.secondaryText
}
