import QtQuick
import QtQuick.Templates as T
import Velmo

// The command bar at the bottom of the main interface: the "Ask Velmo"
// pill, or, while open, searched or focused, the command center of ranked
// results over the search field. Its state, its rows and its commands are
// BottomCommandBarViewModel's; here are the looks, the keys and the motion.
// The command center is built the first time it opens, then kept: most
// sessions never open it.
Item {
    id: bar

    property alias logic: logic
    readonly property Item field: centerContent.item ? centerContent.item.field : null
    readonly property ListView resultList: centerContent.item ? centerContent.item.resultList : null
    // Where the window's sheets and alerts open; the bar's keys are theirs
    // while one has the keyboard. Asked again once the bar is in its window.
    readonly property Item modalLayer: Window.window ? T.Overlay.overlay : null

    // Expanding and collapsing, and the pill's own fade.
    property real revealProgress: logic.shouldExpand ? 1 : 0
    property real pillOpacity: logic.shouldExpand ? 0 : 1

    implicitWidth: 640
    implicitHeight: center.height

    // Until the field takes focus the bar holds it, and its keys work the
    // same.
    Keys.enabled: logic.shouldExpand
    Keys.onUpPressed: logic.moveSelection(-1)
    Keys.onDownPressed: logic.moveSelection(1)
    Keys.onReturnPressed: logic.runSelectedResult()
    Keys.onEnterPressed: logic.runSelectedResult()

    BottomCommandBarViewModel {
        id: logic
        store: Store
    }
    // Out of sight (the interface built ahead during setup), the bar opens
    // for nobody.
    Connections {
        target: Store
        enabled: bar.visible
        function onOpenCommandBarRequested() { logic.openCommandCenter() }
    }
    Connections {
        target: logic
        // Whatever had the keyboard gives it up when the bar opens.
        function onOpened() {
            centerContent.active = true
            bar.forceActiveFocus()
        }
        function onSearchFocusedChanged() {
            if (logic.searchFocused) {
                centerContent.active = true
                field.forceActiveFocus()
            } else if (field && field.activeFocus) {
                bar.forceActiveFocus()
            }
        }
        function onShouldExpandChanged() {
            if (logic.shouldExpand) centerContent.active = true
            bar.animateForm()
        }
        function onSelectedIndexChanged() {
            if (logic.selectedIndex >= 0 && resultList)
                resultList.positionViewAtIndex(logic.selectedIndex, ListView.Contain)
        }
    }

    WindowKeyShortcut {
        window: bar.Window.window
        exceptWithin: bar.modalLayer
        enabled: bar.visible
        key: Qt.Key_K
        modifiers: Qt.ControlModifier
        onActivated: logic.toggleWithCommandKey()
    }
    WindowKeyShortcut {
        window: bar.Window.window
        exceptWithin: bar.modalLayer
        enabled: logic.shouldExpand
        key: Qt.Key_Escape
        onActivated: logic.clearAndClose()
    }

    NumberAnimation {
        id: revealAnimation
        target: bar
        property: "revealProgress"
        easing.type: Easing.Bezier
    }
    SequentialAnimation {
        id: pillAnimation
        PauseAnimation { id: pillDelay }
        NumberAnimation {
            id: pillFade
            target: bar
            property: "pillOpacity"
            easing.type: Easing.Bezier
        }
    }
    function animateForm() {
        const open = logic.shouldExpand
        revealAnimation.stop()
        revealAnimation.to = open ? 1 : 0
        revealAnimation.duration = VelmoMotion.reduceMotion ? 160 : open ? 460 : 380
        revealAnimation.easing.bezierCurve = VelmoMotion.reduceMotion ? SystemStyle.easeOut
            : open ? [0.32, 0.72, 0, 1, 1, 1] : [0.23, 1, 0.32, 1, 1, 1]
        revealAnimation.start()
        // The pill keeps its timings with reduced motion too.
        pillAnimation.stop()
        pillDelay.duration = open ? 0 : 120
        pillFade.to = open ? 0 : 1
        pillFade.duration = open ? 100 : 220
        pillFade.easing.bezierCurve = open ? SystemStyle.easeOut : [0.23, 1, 0.32, 1, 1, 1]
        pillAnimation.start()
    }

    T.Button {
        id: pill
        objectName: "commandBarPill"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        visible: bar.pillOpacity > 0
        enabled: !logic.shouldExpand
        opacity: bar.pillOpacity
        focusPolicy: Qt.NoFocus
        implicitWidth: pillRow.implicitWidth + 30
        implicitHeight: 46
        Accessible.name: qsTr("Ask Velmo")
        onClicked: logic.openCommandCenter()

        background: CommandBarGlow {
            cornerRadius: 23
            active: false
            GlassCommandBar {
                anchors.fill: parent
                cornerRadius: 23
            }
        }
        contentItem: Item {
            Row {
                id: pillRow
                anchors.centerIn: parent
                spacing: 9
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "sparkles"
                    size: 13
                    color: AppTheme.accentBright
                }
                ShellLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Ask Velmo")
                    size: 12.5
                    font.weight: Font.DemiBold
                }
                KeyCap {
                    objectName: "commandBarKeyCap"
                    anchors.verticalCenter: parent.verticalCenter
                    text: DesignText.platformText("\u2318K")
                }
            }
        }
    }

    CommandCenterReveal {
        id: center
        objectName: "commandCenter"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        width: 640
        height: centerContent.height
        progress: bar.revealProgress
        visible: progress > 0

        Loader {
            id: centerContent
            width: parent.width
            active: false
            sourceComponent: Item {
                readonly property Item field: inputBar.field
                readonly property ListView resultList: resultsPanel.listView
                height: resultsPanel.height + 8 + inputBar.height

                CommandResultsPanel {
                    id: resultsPanel
                    width: parent.width
                    logic: bar.logic
                }
                CommandCenterInput {
                    id: inputBar
                    y: resultsPanel.height + 8
                    width: parent.width
                    logic: bar.logic
                }
            }
        }
    }
}
