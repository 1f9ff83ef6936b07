import QtQuick
import QtQuick.Templates as T
import Velmo

// The hairline between groups of menu items.
T.MenuSeparator {
    implicitWidth: 180
    implicitHeight: 9
    contentItem: Rectangle {
        implicitHeight: 1
        color: AppTheme.border
    }
    leftPadding: 8
    rightPadding: 8
    topPadding: 4
    bottomPadding: 4
}
