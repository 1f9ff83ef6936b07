import QtQuick
import Velmo

// One line of the overview's text: plain text at `size` logical pixels, cut
// with an ellipsis when it has no room.
Text {
    property real size: 13

    textFormat: Text.PlainText
    font.pixelSize: size
    color: AppTheme.primaryText
    maximumLineCount: 1
    elide: Text.ElideRight
}
