import QtQuick
import Velmo

// The main interface: the sidebar, a divider, and the work column of the
// toolbar over the page; the command bar at the bottom centre and the
// toasts at the top trailing corner above it all. It enters in the launch
// sequence's steps: the sidebar slides in first, the toolbar drops in with
// the cards, the command bar rises just after them.
Item {
    id: main

    objectName: "mainInterface"

    required property LaunchSequence launch

    readonly property bool reduceMotion: VelmoMotion.reduceMotion
    readonly property real sidebarWidth: PageLayoutViewModel.sidebarWidth(width)

    SidebarView {
        id: sidebar
        objectName: "sidebar"
        width: main.sidebarWidth
        height: parent.height
        opacity: main.launch.showsNavigation ? 1 : 0
        transform: Translate {
            x: main.launch.showsNavigation || main.reduceMotion ? 0 : -28
            Behavior on x {
                enabled: !main.reduceMotion
                NumberAnimation { duration: 680; easing.type: Easing.Bezier; easing.bezierCurve: [0.32, 0.72, 0, 1, 1, 1] }
            }
        }
        Behavior on opacity {
            enabled: !main.reduceMotion
            NumberAnimation { duration: 680; easing.type: Easing.Bezier; easing.bezierCurve: [0.32, 0.72, 0, 1, 1, 1] }
        }
    }
    Rectangle {
        id: sidebarDivider
        x: sidebar.width
        width: 1
        height: parent.height
        color: AppTheme.border
        opacity: main.launch.showsNavigation ? 1 : 0
    }

    Item {
        id: workColumn
        x: sidebarDivider.x + sidebarDivider.width
        width: parent.width - x
        height: parent.height

        // The page's width decides whether its inspector fits beside it.
        Binding {
            target: PageLayoutViewModel
            property: "pageWidth"
            value: workColumn.width
            restoreMode: Binding.RestoreNone
        }

        WorkbenchToolbar {
            id: toolbar
            objectName: "toolbar"
            // The breadcrumb names the page on screen, not one still building.
            section: destination.shownSection
            width: parent.width
            z: 1
            opacity: main.launch.showsCards ? 1 : 0
            transform: Translate {
                y: main.launch.showsCards || main.reduceMotion ? 0 : -10
                Behavior on y {
                    enabled: !main.reduceMotion
                    NumberAnimation { duration: 550; easing.type: Easing.Bezier; easing.bezierCurve: [0.23, 1, 0.32, 1, 1, 1] }
                }
            }
            Behavior on opacity {
                enabled: !main.reduceMotion
                NumberAnimation { duration: 550; easing.type: Easing.Bezier; easing.bezierCurve: [0.23, 1, 0.32, 1, 1, 1] }
            }
        }
        Rectangle {
            id: toolbarDivider
            y: toolbar.height
            width: parent.width
            height: 1
            color: AppTheme.border
            opacity: main.launch.showsCards ? 1 : 0
        }
        // The pages end above the command bar's pill: at rest, no page's
        // content lies under it.
        Item {
            id: pageArea
            objectName: "pageArea"
            y: toolbarDivider.y + toolbarDivider.height
            width: parent.width
            height: parent.height - y - PageInsets.commandBarBand
            clip: true

            AppDestinationView {
                id: destination
                objectName: "destination"
                anchors.fill: parent
                selection: Store.selection
                launchPhase: main.launch.phase
            }
            SyncOverlay {
                objectName: "syncOverlay"
                anchors.fill: parent
                visible: !Store.hasCompletedInitialSync
                title: qsTr("Syncing your workspace")
                subtitle: qsTr("Importing servers, skills, and keys from your local clients\u2026")
            }
        }
    }

    // Over the page, centred on the whole window, entering with the cards
    // a little after them.
    BottomCommandBar {
        id: commandBar
        objectName: "commandBar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 22
        opacity: main.launch.showsCards ? 1 : 0
        transform: Translate {
            y: main.launch.showsCards || main.reduceMotion ? 0 : 14
            Behavior on y {
                enabled: !main.reduceMotion
                SequentialAnimation {
                    PauseAnimation { duration: 350 }
                    NumberAnimation { duration: 600; easing.type: Easing.Bezier; easing.bezierCurve: [0.23, 1, 0.32, 1, 1, 1] }
                }
            }
        }
        Behavior on opacity {
            enabled: !main.reduceMotion
            SequentialAnimation {
                PauseAnimation { duration: 350 }
                NumberAnimation { duration: 600; easing.type: Easing.Bezier; easing.bezierCurve: [0.23, 1, 0.32, 1, 1, 1] }
            }
        }
    }

    // At the top trailing corner, under the toolbar, over the page.
    ToastColumn {
        id: toasts
        objectName: "toastColumn"
        anchors.top: parent.top
        anchors.topMargin: toasts.topInset
        anchors.right: parent.right
        anchors.rightMargin: toasts.trailingInset
    }
}
