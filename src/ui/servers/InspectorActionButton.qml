import QtQuick
import Velmo

// A button of an inspector's action strip: its symbol over a short title.
// While `disabled` it takes no presses, a spinner takes the symbol's place
// and the title turns secondary.
ActionButton {
    property bool disabled: false

    working: disabled
}
