import QtQuick
import Velmo

// One line of the shell's text: plain text at `size` logical pixels, cut
// with an ellipsis when it has no room.
Text {
    property real size: 13

    textFormat: Text.PlainText
    font.pointSize: VelmoMetrics.points(size)
    color: AppTheme.primaryText
    maximumLineCount: 1
    elide: Text.ElideRight
}
