import QtQuick
import Velmo

// The one-line banner over the list while a work mode is active, with the
// way to the clients page, where the change is reviewed and synced.
Rectangle {
    id: nudge

    property string text
    signal reviewRequested()

    objectName: "activeProfileNudge"
    implicitHeight: 28
    radius: height / 2
    color: AppTheme.fillSubtle
    border.width: 1
    border.color: AppTheme.hairline

    SymbolIcon {
        id: mark
        x: 9
        anchors.verticalCenter: parent.verticalCenter
        name: "checkmark.circle.fill"
        size: 12
        color: AppTheme.healthy
    }
    Text {
        objectName: "nudgeText"
        anchors.left: mark.right
        anchors.leftMargin: 8
        anchors.right: review.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: nudge.text
        textFormat: Text.PlainText
        font.pointSize: VelmoMetrics.points(10.8)
        font.weight: Font.Medium
        color: AppTheme.primaryText
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    ProfileTextButton {
        id: review
        objectName: "reviewAndSyncClients"
        anchors.right: parent.right
        anchors.rightMargin: 9
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Review & Sync Clients")
        labelSize: 10.8
        onClicked: nudge.reviewRequested()
    }
}
