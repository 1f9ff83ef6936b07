import QtQuick
import Velmo

// One routed tool call: the server and tool (or the router's action), the
// client and duration, whether it succeeded, and when.
Item {
    id: row

    required property var call
    // The feed has the keyboard's focus on this row (ListKeyboard).
    property bool keyboardCurrent: false

    implicitHeight: 60
    Accessible.role: Accessible.Grouping
    Accessible.name: title.text

    RowIcon {
        id: icon
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        size: 38
        symbol: row.call.succeeded ? "arrow.triangle.swap" : "xmark.octagon.fill"
        active: row.call.succeeded
    }
    Column {
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: pill.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        OverviewText {
            id: title
            objectName: "routedCallTitle"
            width: parent.width
            text: ActivityText.routedCallTitle(row.call.server, row.call.tool, row.call.action)
            size: 13
            font.weight: Font.DemiBold
            font.family: "DejaVu Sans Mono"
        }
        OverviewText {
            width: parent.width
            text: ActivityText.routedCallSubtitle(row.call.client, row.call.durationMilliseconds)
            size: 11
            color: AppTheme.secondaryText
        }
    }
    StatusPill {
        id: pill
        anchors.right: time.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: row.call.succeeded ? "OK" : "Failed"
        tint: row.call.succeeded ? AppTheme.healthy : AppTheme.warning
    }
    ActivityTimeText {
        id: time
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        time: row.call.at
    }
    FocusRing {
        shown: row.keyboardCurrent
        controlRadius: 10
    }
}
