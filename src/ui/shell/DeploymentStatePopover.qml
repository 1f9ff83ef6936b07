import QtQuick
import QtQuick.Templates as T
import Velmo

// The deployment-state popover under its button, its arrow pointing up at
// it. It is open while `presented` is; closing it by Escape or a click
// outside tells `dismissed`.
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

    // Where the anchor's right edge is in the window, so that a popover
    // under a button at the window's edge stays inside the window.
    readonly property real roomRightOfAnchor: anchor && anchor.Window.window
                                              ? anchor.Window.width - anchor.mapToItem(null, anchor.width, 0).x : width

    parent: anchor
    x: anchor ? Math.min((anchor.width - width) / 2, anchor.width + roomRightOfAnchor - width - 8) : 0
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    y: anchor ? anchor.height + 8 : 0
    width: 340
    padding: 0
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside

    background: Item {
        Rectangle {
            id: arrow
            width: 12
            height: 12
            rotation: 45
            // Under the anchor's middle, wherever the panel itself sits.
            x: popover.anchor ? popover.anchor.width / 2 - popover.x - width / 2 : (parent.width - width) / 2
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
            x: arrow.x - 2
            y: 1
            color: popover.surface
        }
    }
    DeploymentStateViewModel {
        id: state
        store: Store
    }

    // Sums up whether the workspace reached the clients, with the newest
    // Codex restore point and the Codex review one click away.
    contentItem: Column {
        spacing: 0

        Item {
            width: parent.width
            height: 44
            Row {
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: state.statusSymbol
                    size: 12.5
                    color: AppTheme.primaryText
                }
                ShellLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Sync Status")
                    size: 12.5
                    font.weight: Font.DemiBold
                }
            }
            ShellLabel {
                objectName: "deploymentStatusText"
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                text: state.statusText
                size: 10
                font.weight: Font.Medium
                color: AppTheme.secondaryText
            }
        }
        Rectangle { width: parent.width; height: 1; color: AppTheme.border }
        Column {
            width: parent.width
            padding: 14
            spacing: 12
            Repeater {
                model: state.rows
                Item {
                    required property var modelData
                    width: popover.width - 28
                    height: 18
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.title + ": " + modelData.detail
                    Item {
                        id: symbolBox
                        width: 18
                        height: parent.height
                        SymbolIcon {
                            anchors.centerIn: parent
                            name: modelData.symbol
                            size: 12
                            color: AppTheme.accentBright
                        }
                    }
                    ShellLabel {
                        anchors.left: symbolBox.right
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.title
                        size: 11.5
                        font.weight: Font.Medium
                    }
                    ShellLabel {
                        objectName: "stateDetail-" + modelData.title
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.detail
                        size: 10.5
                        font.weight: Font.Medium
                        color: AppTheme.secondaryText
                    }
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: AppTheme.border }
        Item {
            width: parent.width
            height: 27 + 24
            GlassButton {
                objectName: "restoreLatest"
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                text: qsTr("Restore Latest")
                enabled: state.canRestoreLatest
                onClicked: state.restoreLatest()
            }
            GlassButton {
                objectName: "reviewChanges"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                prominent: true
                text: qsTr("Review Changes")
                enabled: state.canReviewChanges
                onClicked: state.reviewChanges()
            }
        }
    }
}
