import QtQuick
import Velmo

// The heading of a section of a deployment preview sheet.
Text {
    textFormat: Text.PlainText
    font.pointSize: VelmoMetrics.points(11.5)
    font.weight: Font.DemiBold
    color: AppTheme.primaryText
}
