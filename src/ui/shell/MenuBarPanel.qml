import QtQuick
import Velmo

// The tray panel's content: the logo and a one-line status, the clear row
// or the attention rows with their fixes, and the four action rows, on a
// card 272 wide inside a transparent margin for its shadow. Everything
// comes from `panel` (the C++ MenuBarPanelViewModel); a press goes back to it
// by the row's name.
Item {
    id: root

    property QtObject panel

    readonly property var attentionRows: panel ? panel.attentionRows : []
    readonly property color statusColor: !panel ? AppTheme.healthy
                                         : panel.statusTone === "interactive" ? AppTheme.interactive
                                         : panel.statusTone === "warning" ? AppTheme.warning : AppTheme.healthy

    implicitWidth: card.width + 24
    implicitHeight: card.height + 24

    Item {
        id: card

        x: 12
        y: 12
        width: 272
        height: content.implicitHeight

        SoftShadow {
            blurRadius: 14
            offsetY: 6
            shapeRadius: 13
            color: Qt.rgba(0, 0, 0, 0.28)
        }
        Rectangle {
            anchors.fill: parent
            radius: 13
            color: SystemStyle.regularMaterial
            border.width: 1
            border.color: AppTheme.border
        }

        Column {
            id: content

            width: parent.width

            Item {
                objectName: "menuBarPanelHeader"
                width: parent.width
                height: 46

                Row {
                    x: 12
                    width: parent.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 9

                    VelmoIconTile {
                        size: 26
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 1

                        ShellLabel {
                            text: "Velmo"
                            size: 12.5
                            font.weight: Font.DemiBold
                        }
                        Row {
                            spacing: 5

                            Rectangle {
                                width: 5.5
                                height: 5.5
                                radius: width / 2
                                anchors.verticalCenter: parent.verticalCenter
                                color: root.statusColor
                            }
                            ShellLabel {
                                objectName: "menuBarStatusLine"
                                text: root.panel ? root.panel.statusLine : ""
                                size: 10.5
                                color: AppTheme.secondaryText
                            }
                        }
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: 1
                color: AppTheme.border
            }
            Column {
                x: 8
                width: parent.width - 16
                topPadding: 7
                bottomPadding: 7
                spacing: 3

                Item {
                    objectName: "menuBarClearRow"
                    visible: root.attentionRows.length === 0
                    width: parent.width
                    height: 34

                    Row {
                        x: 6
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 9

                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "checkmark.circle.fill"
                            size: 14
                            color: AppTheme.healthy
                        }
                        ShellLabel {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Everything is in sync"
                            size: 12
                            font.weight: Font.Medium
                        }
                    }
                }
                Repeater {
                    model: root.attentionRows

                    PanelRow {
                        required property var modelData

                        objectName: "menuBarAttentionRow-" + modelData.name
                        width: parent.width
                        symbol: modelData.symbol
                        color: modelData.tone === "error" ? AppTheme.error : AppTheme.warning
                        title: modelData.title
                        actionTitle: modelData.actionTitle
                        onTriggered: root.panel.press(modelData.name)
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: 1
                color: AppTheme.border
            }
            Column {
                x: 6
                width: parent.width - 12
                topPadding: 6
                bottomPadding: 6
                spacing: 1

                Repeater {
                    model: root.panel ? root.panel.actionRows : []

                    MenuActionRow {
                        required property var modelData

                        objectName: "menuBarActionRow-" + modelData.name
                        width: parent.width
                        title: modelData.title
                        symbol: modelData.symbol
                        shortcut: modelData.shortcutHint
                        secondary: modelData.secondaryTint
                        onClicked: root.panel.press(modelData.name)
                    }
                }
            }
        }
    }
}
