import QtQuick
import QtQuick.Layouts
import Velmo

// The appearance choice: written at once, and the window and the tray
// panel follow it.
Item {
    id: row

    objectName: "appearanceRow"
    required property SettingsViewModel settings
    readonly property var choices: ["dark", "light", "system"]

    width: parent ? parent.width : 0
    implicitHeight: Math.max(58, layout.implicitHeight + 24)

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 14

        Column {
            Layout.fillWidth: true
            spacing: 3
            Text {
                text: qsTr("Appearance")
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(12.5)
                font.weight: Font.Medium
                color: AppTheme.primaryText
            }
            Text {
                width: parent.width
                text: qsTr("Use Velmo's dark theme, a light variant, or follow the desktop.")
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(11.5)
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
            }
        }
        GlassSegmented {
            objectName: "appearanceControl"
            Layout.leftMargin: 12
            Layout.preferredWidth: 210
            options: row.choices
            label: function (option) { return option.charAt(0).toUpperCase() + option.slice(1) }
            selection: row.settings.appearanceChoice(Appearance.setting)
            Accessible.name: qsTr("Appearance")
            onActivated: option => Appearance.setting = option
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppTheme.border
    }
}
