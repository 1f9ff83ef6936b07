import QtQuick
import QtQuick.Templates as T
import Velmo

// A sidebar row: the section's symbol and title, bright while selected.
// No chrome, hover or tooltip; the selection pill is the sidebar's. With
// the keyboard focus it shows the focus ring, and Up and Down ask for the
// row above or below.
T.AbstractButton {
    id: row

    signal stepRequested(int step)

    property Item group
    // A Section case, and its title.
    property int section
    property string title
    property string symbol
    property bool selected
    property bool reduceMotion

    readonly property color ink: selected ? AppTheme.primaryText : AppTheme.secondaryText

    objectName: "sidebarRow-" + title
    implicitHeight: 34
    leftPadding: 10
    rightPadding: 10
    Accessible.name: title
    Accessible.role: Accessible.PageTab
    Accessible.selected: selected
    Keys.onUpPressed: row.stepRequested(-1)
    Keys.onDownPressed: row.stepRequested(1)

    FocusRing {
        shown: row.visualFocus
        controlRadius: 10
    }

    contentItem: Row {
        spacing: 10
        SymbolIcon {
            width: 18
            height: parent.height
            name: row.symbol
            size: 13
            color: row.ink
            Behavior on color {
                enabled: !row.reduceMotion
                ColorAnimation { duration: VelmoMotion.quick.duration }
            }
        }
        ShellLabel {
            width: parent.width - 28
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: row.title
            font.weight: Font.DemiBold
            color: row.ink
            Behavior on color {
                enabled: !row.reduceMotion
                ColorAnimation { duration: VelmoMotion.quick.duration }
            }
        }
    }
}
