import QtQuick
import Velmo

// The small label above a field of the support sheet.
Text {
    textFormat: Text.PlainText
    font.pixelSize: 11
    font.weight: Font.DemiBold
    color: AppTheme.secondaryText
}
