import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Velmo

// A switch with its icon tile, title and a two-line explanation.
Item {
    id: row

    property string title
    property string detail
    property string systemImage
    property bool isOn: false

    signal toggled(bool on)

    implicitHeight: Math.max(56, texts.implicitHeight + 16)

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 11
        Rectangle {
            width: 30
            height: 30
            radius: 8
            color: row.isOn ? Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.13) : AppTheme.fillSubtle
            SymbolIcon {
                anchors.centerIn: parent
                name: row.systemImage
                size: 12.5
                color: row.isOn ? AppTheme.accentBright : AppTheme.secondaryText
            }
        }
        Column {
            id: texts
            Layout.fillWidth: true
            spacing: 2
            Text {
                text: row.title
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
            }
            Text {
                width: parent.width
                text: row.detail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pointSize: VelmoMetrics.points(10.5)
                color: AppTheme.secondaryText
            }
        }
        Basic.Switch {
            objectName: "switch-" + row.title
            checked: row.isOn
            scale: 0.8
            Accessible.name: row.title
            onToggled: row.toggled(checked)
        }
    }
}
