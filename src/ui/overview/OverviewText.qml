import QtQuick
import Velmo

// One line of the overview's text: plain text at `size` logical pixels, cut
// with an ellipsis when it has no room (the whole text in its tooltip).
LineText {
    property real size: 13

    font.pixelSize: size
    color: AppTheme.primaryText
}
