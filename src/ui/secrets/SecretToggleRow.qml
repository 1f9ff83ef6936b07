import QtQuick
import QtQuick.Layouts
import Velmo

// A switch row of the key editor: a symbol tile, a title with its detail,
// and the switch.
Item {
    id: row

    property string title
    property string detail
    property string systemImage
    property bool isOn: false

    signal toggled(bool on)

    width: parent ? parent.width : 0
    implicitHeight: Math.max(56, content.implicitHeight + 16)

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 11
        Rectangle {
            Layout.preferredWidth: 30
            Layout.preferredHeight: 30
            radius: 8
            color: row.isOn ? Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.13) : AppTheme.fillSubtle
            SymbolIcon {
                anchors.centerIn: parent
                name: row.systemImage
                size: 12.5
                color: row.isOn ? AppTheme.accent : AppTheme.secondaryText
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: row.title
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
            }
            Text {
                Layout.fillWidth: true
                text: row.detail
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pointSize: VelmoMetrics.points(10.5)
                color: AppTheme.secondaryText
            }
        }
        SecretSwitch {
            objectName: "toggle-" + row.title
            Layout.leftMargin: 8
            checked: row.isOn
            Accessible.name: row.title
            onToggled: row.toggled(checked)
        }
    }
}
