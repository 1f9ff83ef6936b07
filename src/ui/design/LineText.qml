import QtQuick
import Velmo

// One line of plain text, cut at its end with an ellipsis when it has no
// room. Cut, the whole text shows in a tooltip while the pointer rests on
// it; screen readers always read the whole text.
Text {
    id: line

    textFormat: Text.PlainText
    maximumLineCount: 1
    elide: Text.ElideRight
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    HoverHandler {
        id: hover
        enabled: line.truncated
    }
    // Made only for a cut text: most lines fit.
    Loader {
        active: line.truncated
        sourceComponent: ThemedToolTip {
            parent: line
            shown: hover.hovered
            text: line.text
        }
    }
}
