import QtQuick
import Velmo

// The inspector's actions for its client: Connect alone for a file not yet
// imported, else the strip of Sync, Review, Restore and Unwire. Restore and
// Unwire need a backup, not an idle store.
Rectangle {
    id: actions

    // ClientsViewModel.inspector
    property var client

    readonly property string kind: client.summaryActions ?? "none"
    readonly property bool busy: Store.isWorkspaceBusy

    visible: kind !== "none"
    width: kind === "connect" ? connect.implicitWidth : strip.implicitWidth
    height: 50
    radius: 8
    color: AppTheme.fillSubtle
    border.width: 1
    border.color: AppTheme.border

    ClientActionButton {
        id: connect
        objectName: "connectAction"
        visible: actions.kind === "connect"
        implicitWidth: 84
        text: qsTr("Connect")
        symbol: "link"
        iconTint: AppTheme.interactive
        labelTint: AppTheme.interactive
        enabled: !actions.busy
        onClicked: Store.importClient(actions.client.name)
    }
    Row {
        id: strip
        visible: actions.kind === "strip"
        component StripDivider: Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 1
            height: 30
            color: AppTheme.border
        }
        ClientActionButton {
            objectName: "syncAction"
            text: qsTr("Sync")
            symbol: "arrow.triangle.2.circlepath"
            iconTint: actions.client.needsAttention ? AppTheme.interactive : AppTheme.secondaryText
            labelTint: actions.client.needsAttention ? AppTheme.interactive : AppTheme.primaryText
            enabled: !actions.busy
            onClicked: Store.syncClient(actions.client.name)
        }
        StripDivider {}
        ClientActionButton {
            objectName: "reviewAction"
            text: qsTr("Review")
            symbol: "doc.text.magnifyingglass"
            enabled: !actions.busy
            onClicked: Store.previewClient(actions.client.name)
        }
        StripDivider {}
        ClientActionButton {
            objectName: "restoreAction"
            text: qsTr("Restore")
            symbol: "clock.arrow.circlepath"
            enabled: (actions.client.backupCount ?? 0) > 0
            onClicked: Store.restoreClient(actions.client.name)
        }
        StripDivider {}
        ClientActionButton {
            objectName: "unwireAction"
            text: qsTr("Unwire")
            symbol: "personalhotspot.slash"
            iconTint: AppTheme.error
            labelTint: AppTheme.error
            enabled: (actions.client.backupCount ?? 0) > 0
            onClicked: Store.unwireClient(actions.client.name)
        }
    }
}
