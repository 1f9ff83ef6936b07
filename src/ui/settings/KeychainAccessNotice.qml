import QtQuick
import QtQuick.Layouts
import Velmo

// Shown while a switched-on server failed because the worker could not
// read its secret from the keyring: one press grants that access again.
Rectangle {
    id: notice

    objectName: "keychainAccessNotice"
    implicitHeight: layout.implicitHeight + 28
    radius: 12
    color: Qt.rgba(AppTheme.warning.r, AppTheme.warning.g, AppTheme.warning.b, 0.07)
    border.width: 0.75
    border.color: Qt.rgba(AppTheme.warning.r, AppTheme.warning.g, AppTheme.warning.b, 0.22)

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.margins: 14
        spacing: 12

        Rectangle {
            Layout.preferredWidth: 30
            Layout.preferredHeight: 30
            radius: 15
            color: Qt.rgba(AppTheme.warning.r, AppTheme.warning.g, AppTheme.warning.b, 0.11)
            SymbolIcon {
                anchors.centerIn: parent
                name: "key.fill"
                size: 14
                color: AppTheme.warning
            }
        }
        Column {
            Layout.fillWidth: true
            spacing: 3
            Text {
                width: parent.width
                text: qsTr("Velmo needs permission to use your existing API keys")
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(12.5)
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                text: qsTr("Approve access once so connected clients can start their servers.")
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(11.5)
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
            }
        }
        GlassButton {
            objectName: "allowKeychainAccess"
            Layout.leftMargin: 12
            prominent: true
            compact: true
            enabled: !Store.isWorkspaceBusy
            text: Store.isWorkspaceBusy ? qsTr("Working\u2026") : qsTr("Allow Access\u2026")
            Accessible.name: qsTr("Allow Velmo to access existing API keys")
            onClicked: Store.repairKeychainWorkerAccess()
        }
    }
}
