import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Velmo

// The frame of every sheet: centred over the window, which it dims whole,
// `sheetWidth` wide and `sheetHeight` tall (0: as tall as its body), both
// shrinking to the window less a margin on each side when the window is
// smaller. A sheet of its own height lays its body out at the frame's
// height, however short: the body keeps its header and footer in view and
// scrolls what lies between. A body as tall as its content scrolls whole
// where the window is shorter. The body is built when the sheet opens
// and dropped when it has closed, so every presentation starts afresh and
// a window builds none of its sheets before they are asked for.
//
// A sheet ends through its own actions only: a press on the dimmed window
// leaves it as it is, and Escape closes it only where Escape is its Cancel
// (`cancelsOnEscape`). Return asks for the sheet's default action from any
// control that does not take Return itself (a multi-line editor keeps it
// for new lines; Ctrl+Return asks from there too), while
// `defaultActionEnabled` holds; a menu open over the sheet keeps its keys.
T.Popup {
    id: frame

    // The sheet's heading, the name a screen reader announces it by.
    property string title

    property bool cancelsOnEscape: true
    property bool defaultActionEnabled: false
    signal defaultActionRequested()

    property real sheetWidth: 480
    property real sheetHeight: 0
    property Component body
    // Whether the body is built in the background, a little each frame,
    // while the frame fades in; for a large body in a sheet of fixed height.
    // With reduced motion nothing fades, and the body comes with the frame.
    property bool buildsBodyInBackground: false
    readonly property Item bodyItem: bodyLoader.item

    readonly property real wantedHeight: sheetHeight > 0 ? sheetHeight
                                                         : bodyLoader.implicitHeight + topPadding + bottomPadding

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: SheetFrameMetrics.extent(sheetWidth, parent ? parent.width : sheetWidth)
    height: SheetFrameMetrics.extent(wantedHeight, parent ? parent.height : wantedHeight)
    modal: true
    focus: true
    padding: 20
    closePolicy: cancelsOnEscape ? T.Popup.CloseOnEscape : T.Popup.NoAutoClose

    Shortcut {
        sequences: ["Return", "Enter", "Ctrl+Return", "Ctrl+Enter"]
        enabled: frame.opened && frame.defaultActionEnabled
        onActivated: frame.defaultActionRequested()
    }

    T.Overlay.modal: Rectangle {
        objectName: "sheetScrim"
        color: Qt.rgba(0, 0, 0, AppTheme.dark ? 0.62 : 0.36)
    }

    enter: VelmoMotion.reduceMotion ? null : appearing
    exit: VelmoMotion.reduceMotion ? null : disappearing
    Transition {
        id: appearing
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: VelmoMotion.standard.duration }
        NumberAnimation { property: "scale"; from: 0.97; to: 1; duration: VelmoMotion.standard.duration; easing.type: Easing.OutCubic }
    }
    Transition {
        id: disappearing
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: VelmoMotion.quick.duration }
    }

    background: Item {
        SoftShadow {
            blurRadius: 28
            offsetY: 12
            shapeRadius: 18
            color: Qt.rgba(0, 0, 0, 0.28)
        }
        Rectangle {
            anchors.fill: parent
            radius: 18
            color: AppTheme.canvas
            border.width: 1
            border.color: AppTheme.border
        }
    }

    contentItem: Flickable {
        id: scroller
        objectName: "sheetScroller"
        clip: true
        contentWidth: width
        contentHeight: bodyLoader.height
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        Basic.ScrollBar.vertical: Basic.ScrollBar {
            policy: scroller.interactive ? Basic.ScrollBar.AsNeeded : Basic.ScrollBar.AlwaysOff
        }

        Loader {
            id: bodyLoader
            objectName: "sheetBody"
            width: scroller.width
            // At least the frame's height, so a body can keep a footer at
            // its bottom; only a body as tall as its content scrolls here.
            height: frame.sheetHeight > 0 ? scroller.height : Math.max(implicitHeight, scroller.height)
            active: frame.visible
            asynchronous: frame.buildsBodyInBackground && !VelmoMotion.reduceMotion
            sourceComponent: frame.body
        }
    }
}
