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
    width: parent ? parent.width : implicitWidth
    height: 44
    radius: 8
    color: AppTheme.fillSubtle
    border.width: 1
    border.color: AppTheme.border

    InspectorActionButton {
        id: connect
        objectName: "connectAction"
        visible: actions.kind === "connect"
        width: parent.width
        title: qsTr("Connect")
        symbol: "link"
        iconTint: AppTheme.interactive
        labelTint: AppTheme.interactive
        disabled: actions.busy
        onClicked: Store.importClient(actions.client.name)
    }
    Row {
        id: strip
        visible: actions.kind === "strip"
        // Four buttons share the card's width, less the three dividers.
        readonly property real buttonWidth: (actions.width - 3) / 4
        component StripDivider: Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 1
            height: 30
            color: AppTheme.border
        }
        InspectorActionButton {
            objectName: "syncAction"
            width: strip.buttonWidth
            title: qsTr("Sync")
            symbol: "arrow.triangle.2.circlepath"
            iconTint: actions.client.needsAttention ? AppTheme.interactive : AppTheme.secondaryText
            labelTint: actions.client.needsAttention ? AppTheme.interactive : AppTheme.primaryText
            disabled: actions.busy
            onClicked: Store.syncClient(actions.client.name)
        }
        StripDivider {}
        InspectorActionButton {
            objectName: "reviewAction"
            width: strip.buttonWidth
            title: qsTr("Review")
            symbol: "doc.text.magnifyingglass"
            disabled: actions.busy
            onClicked: Store.previewClient(actions.client.name)
        }
        StripDivider {}
        InspectorActionButton {
            objectName: "restoreAction"
            width: strip.buttonWidth
            title: qsTr("Restore")
            symbol: "clock.arrow.circlepath"
            disabled: (actions.client.backupCount ?? 0) === 0
            onClicked: Store.restoreClient(actions.client.name)
        }
        StripDivider {}
        InspectorActionButton {
            objectName: "unwireAction"
            width: strip.buttonWidth
            title: qsTr("Unwire")
            symbol: "personalhotspot.slash"
            iconTint: AppTheme.error
            labelTint: AppTheme.error
            disabled: (actions.client.backupCount ?? 0) === 0
            onClicked: Store.unwireClient(actions.client.name)
        }
    }
}
