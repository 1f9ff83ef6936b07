import QtQuick
import QtQuick.Templates as T
import Velmo

// The deployment-state popover under its button, its arrow pointing up at
// it. It is open while `presented` is; closing it by Escape or a click
// outside tells `dismissed`. Its content stands in for the deployment
// state screen until that is built.
T.Popup {
    id: popover

    property Item anchor
    property bool presented
    signal dismissed()

    // Opaque, so the arrow and the panel overlap without a seam.
    readonly property color surface: Qt.rgba(SystemStyle.regularMaterial.r, SystemStyle.regularMaterial.g,
                                             SystemStyle.regularMaterial.b, 1)

    onPresentedChanged: presented ? open() : close()
    onClosed: if (presented) dismissed()
    Component.onCompleted: if (presented) open()

    parent: anchor
    x: anchor ? (anchor.width - width) / 2 : 0
    y: anchor ? anchor.height + 8 : 0
    width: 300
    padding: 16
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside

    background: Item {
        Rectangle {
            id: arrow
            width: 12
            height: 12
            rotation: 45
            x: (parent.width - width) / 2
            y: -width / 2
            color: popover.surface
            border.width: 1
            border.color: AppTheme.border
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: popover.surface
            border.width: 1
            border.color: AppTheme.border
        }
        // Covers the arrow's lower half where it meets the panel.
        Rectangle {
            width: arrow.width + 4
            height: 8
            x: (parent.width - width) / 2
            y: 1
            color: popover.surface
        }
    }
    contentItem: Column {
        spacing: 6
        ShellLabel {
            width: parent.width
            text: Store.deploymentStatus
            size: 13
            font.weight: Font.DemiBold
        }
        ShellLabel {
            width: parent.width
            text: qsTr("This panel is not built yet.")
            size: 11.5
            color: AppTheme.secondaryText
        }
    }
}
