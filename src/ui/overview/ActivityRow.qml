import QtQuick
import Velmo

// One configuration event: its symbol, title and detail, its type chip and
// its time; the row lightens under the pointer.
Item {
    id: row

    required property var event
    // The feed has the keyboard's focus on this row (ListKeyboard).
    property bool keyboardCurrent: false

    implicitHeight: 60
    Accessible.role: Accessible.Grouping
    Accessible.name: event.title

    RowSelectionBackground {
        anchors.fill: parent
        selected: row.keyboardCurrent
        hovering: hover.hovered
    }
    HoverHandler { id: hover }
    RowIcon {
        id: icon
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        size: 38
        symbol: row.event.symbol
        active: true
    }
    Column {
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: chip.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        OverviewText {
            width: parent.width
            text: row.event.title
            size: 13.5
            font.weight: Font.DemiBold
        }
        OverviewText {
            width: parent.width
            text: row.event.detail
            size: 11.5
            color: AppTheme.secondaryText
        }
    }
    MetaChip {
        id: chip
        objectName: "activityTypeChip"
        anchors.right: time.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: ActivityText.activityType(row.event.symbol)
    }
    ActivityTimeText {
        id: time
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        time: row.event.timestamp
    }
    FocusRing {
        shown: row.keyboardCurrent
        controlRadius: 10
    }
}
