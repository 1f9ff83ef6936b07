import QtQuick
import Velmo

// The ready mark at the end of a server row: a check on a faint healthy
// disc, spoken as one element.
Rectangle {
    property string serverName

    width: 28
    height: 28
    radius: 14
    color: Qt.rgba(AppTheme.healthy.r, AppTheme.healthy.g, AppTheme.healthy.b, 0.11)
    border.width: 1
    border.color: Qt.rgba(AppTheme.healthy.r, AppTheme.healthy.g, AppTheme.healthy.b, 0.30)
    Accessible.role: Accessible.Indicator
    Accessible.name: serverName + qsTr(" is ready to use")

    SymbolIcon {
        anchors.centerIn: parent
        name: "checkmark"
        size: 11
        color: AppTheme.healthy
    }
}
