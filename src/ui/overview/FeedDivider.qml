import QtQuick
import Velmo

// The hairline under an activity row, starting under the row's text.
Item {
    property bool shown: true

    width: parent ? parent.width : 0
    height: shown ? 1 : 0
    Rectangle {
        visible: parent.shown
        x: 64
        width: parent.width - 64
        height: 1
        color: AppTheme.hairline
    }
}
