import QtQuick
import Velmo

// The one main window: 1200 × 760, never smaller than 960 × 640 and never
// resized by a page (a page's inspector yields instead), over the backdrop:
// the main menu across the top, the root view under it, and the About
// panel. The menus' items come after the first frame, which shows only
// their titles.
Window {
    id: window

    objectName: "mainWindow"
    title: "Velmo"
    width: 1200
    height: 760
    minimumWidth: PageLayoutViewModel.windowMinimumWidth
    minimumHeight: 640
    color: AppTheme.canvas

    EnvironmentBackground {
        anchors.fill: parent
    }
    AppMenuBar {
        id: menuBar
        width: parent.width
        holdsItems: firstFrame.passed
        onAboutRequested: {
            about.active = true
            about.item.open()
        }
    }
    RootView {
        anchors.top: menuBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
    // Built the first time it is asked for.
    Loader {
        id: about
        active: false
        source: Qt.resolvedUrl("AboutPanel.qml")
    }
    FirstFrameGate {
        id: firstFrame
    }
}
