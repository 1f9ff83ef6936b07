import QtQuick
import Velmo

// The fill behind a selectable row: the stronger fill when selected, the
// fainter one under the pointer, nothing otherwise.
Rectangle {
    property bool selected: false
    property bool hovering: false

    color: selected ? AppTheme.fillHover : hovering ? AppTheme.fillSubtle : "transparent"
}
