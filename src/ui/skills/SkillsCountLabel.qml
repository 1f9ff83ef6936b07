import QtQuick
import QtQuick.Layouts
import Velmo

// The number of listed skills at the end of the mode row.
Text {
    textFormat: Text.PlainText
    font.pointSize: VelmoMetrics.points(11.5)
    font.weight: Font.Medium
    color: AppTheme.tertiaryText
    maximumLineCount: 1
    Layout.alignment: Qt.AlignVCenter
}
