import QtQuick
import QtQuick.Window
import Velmo

// The tray panel's window: a frameless tool window of the application,
// transparent around the card, sized by its content. Where it goes and
// when it hides is the C++ MenuBarPanelWindow's business.
Window {
    id: window

    property QtObject panel

    objectName: "menuBarPanelWindow"
    title: "Velmo"
    flags: Qt.Tool | Qt.FramelessWindowHint
    color: "transparent"
    width: content.implicitWidth
    height: content.implicitHeight

    MenuBarPanel {
        id: content

        panel: window.panel
    }
}
