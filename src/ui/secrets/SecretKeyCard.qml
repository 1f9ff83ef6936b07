import QtQuick
import QtQuick.Layouts
import Velmo

// The key an attach sheet works on: provider tile, names and whether the
// keyring holds its value, on the classic panel. `secret` is a view
// model's key card map.
ClassicPanel {
    id: card

    property var secret: ({})
    // Between the tile, the names and the pill; the sheets differ here.
    property real itemSpacing: 10

    implicitHeight: row.implicitHeight + 20
    cornerRadius: 10

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 10
        spacing: card.itemSpacing
        RowIcon {
            symbol: card.secret.symbol ?? "key.fill"
            active: true
            size: 30
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: card.secret.displayName ?? ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pointSize: VelmoMetrics.points(12.5)
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
            }
            Text {
                Layout.fillWidth: true
                text: card.secret.environmentName ?? ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pointSize: VelmoMetrics.points(10.8)
                font.family: SystemStyle.monospaceFamily
                color: AppTheme.secondaryText
            }
        }
        StatusPill {
            objectName: "keyReadiness"
            text: card.secret.ready ? qsTr("Ready") : qsTr("Missing value")
            tint: card.secret.ready ? AppTheme.healthy : AppTheme.warning
        }
    }
}
