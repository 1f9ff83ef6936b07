import QtQuick
import QtQuick.Window
import Velmo

// The one main window: 1200 × 760, never smaller than 960 × 640, over the
// backdrop. The root view of the main interface goes inside it.
Window {
    id: window

    objectName: "mainWindow"
    title: "Velmo"
    width: 1200
    height: 760
    minimumWidth: 960
    minimumHeight: 640
    color: AppTheme.canvas

    EnvironmentBackground {
        anchors.fill: parent
    }
}
