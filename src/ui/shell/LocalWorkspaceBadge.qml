import QtQuick
import Velmo

// The badge at the foot of the sidebar saying the configuration stays on
// this computer. Not interactive.
Rectangle {
    id: badge

    implicitWidth: content.implicitWidth + 22
    implicitHeight: content.implicitHeight + 22
    radius: 14
    color: AppTheme.fillSubtle
    border.width: 1
    border.color: AppTheme.border
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Local workspace: configuration stored locally")

    Row {
        id: content
        x: 11
        y: 11
        spacing: 8
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "lock.fill"
            size: 11
            color: AppTheme.healthy
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            ShellLabel {
                text: qsTr("Local workspace")
                size: 11.5
                font.weight: Font.DemiBold
                color: AppTheme.healthy
            }
            ShellLabel {
                text: qsTr("Configuration stored locally")
                size: 10
                color: AppTheme.secondaryText
            }
        }
    }
}
