import QtQuick
import QtQuick.Templates as T
import Velmo

// One installed client in the clients strip: its initials, its name and its
// state (a green dot in sync, "drift", a grey dot idle).
T.AbstractButton {
    id: chip

    required property var entry

    implicitWidth: row.implicitWidth + 22
    implicitHeight: 38
    text: entry.name
    Accessible.name: entry.help
    focusPolicy: Qt.StrongFocus

    background: Rectangle {
        radius: 11
        color: AppTheme.fillSubtle
        border.width: 1
        border.color: chip.entry.status === "drift"
                      ? Qt.rgba(AppTheme.warning.r, AppTheme.warning.g, AppTheme.warning.b, 0.55) : AppTheme.border
        FocusRing {
            shown: chip.visualFocus
            controlRadius: 11
        }
    }
    contentItem: Item {
        Row {
            id: row
            x: 11
            anchors.verticalCenter: parent.verticalCenter
            spacing: 7
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                radius: 6
                color: AppTheme.fillHover
                OverviewText {
                    anchors.centerIn: parent
                    text: chip.entry.initials
                    size: 9.5
                    font.weight: Font.Bold
                    color: AppTheme.secondaryText
                }
            }
            OverviewText {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.entry.name
                size: 12.5
                font.weight: Font.DemiBold
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                visible: chip.entry.status !== "drift"
                width: 6
                height: 6
                radius: 3
                color: chip.entry.status === "inSync" ? AppTheme.healthy : AppTheme.offline
            }
            OverviewText {
                anchors.verticalCenter: parent.verticalCenter
                visible: chip.entry.status === "drift"
                text: "drift"
                size: 11
                font.weight: Font.DemiBold
                color: AppTheme.warning
            }
        }
    }
    ThemedToolTip {
        shown: chip.hovered
        text: chip.entry.help
    }
}
