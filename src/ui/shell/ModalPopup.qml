import QtQuick
import QtQuick.Templates as T
import Velmo

// A modal of the root: centred over the window, the rest dimmed. The host
// decides when it is `shown`; the store's value decides when it is
// `requested`. Closing it any way while shown (its own buttons, Escape, a
// click outside) asks for `dismissRequested`, where the owner writes the
// store back; `closedAfterShowing` follows every close, whoever caused it.
T.Popup {
    id: modal

    property bool requested
    property bool shown

    signal dismissRequested()
    signal closedAfterShowing()

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
    onClosed: {
        if (shown) dismissRequested()
        closedAfterShowing()
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    padding: 20

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, AppTheme.dark ? 0.42 : 0.22)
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
            color: Qt.rgba(SystemStyle.regularMaterial.r, SystemStyle.regularMaterial.g,
                           SystemStyle.regularMaterial.b, 1)
            border.width: 1
            border.color: AppTheme.border
        }
    }
}
