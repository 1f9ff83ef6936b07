import QtQuick
import Velmo

// A control's tooltip, made only while `shown` (usually while the control
// is hovered): the rows of a long list and the buttons of a pane rebuilt on
// each selection then carry no popup until the pointer comes. Placed in the
// control, as ThemedToolTip is.
Loader {
    id: holder

    property bool shown: false
    property string text

    active: shown
    sourceComponent: ThemedToolTip {
        parent: holder.parent
        shown: true
        text: holder.text
    }
}
