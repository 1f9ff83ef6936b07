import QtQuick
import Velmo

// One client of the list: its icon, name and presented state, and its one
// next step (Connect, Sync or Restart), replaced by the progress mark
// while a Connect or Sync started here runs and for a moment after.
Item {
    id: row

    // A row of ClientsViewModel.rows, and the mark of its client.
    required property var client
    required property ClientRowFeedback feedback
    signal selectRequested()
    // The list has the keyboard's focus (ListKeyboard): the selected row
    // shows the ring.
    property bool keyboardFocused: false

    readonly property bool busy: Store.isWorkspaceBusy

    objectName: "clientRow-" + client.name
    implicitHeight: 62
    Accessible.role: Accessible.ListItem
    Accessible.name: client.name + ", " + client.label
    Accessible.selected: client.selected
    Accessible.onPressAction: row.selectRequested()

    readonly property bool hasAction: ["connect", "sync", "restart"].includes(client.action)

    // The row's next step, from its button or from Return on the list: the
    // row is selected, and the step runs unless the workspace is busy.
    function runAction() {
        selectRequested()
        if (!hasAction || busy) return
        if (client.action === "restart") {
            Store.restartClient(client.name)
            return
        }
        feedback.press()
        if (client.action === "connect")
            Store.importClient(client.name)
        else
            Store.syncClient(client.name)
    }

    ToneInk {
        id: ink
        tone: row.client.tone
    }

    RowSelectionBackground {
        anchors.fill: parent
        selected: row.client.selected
        hovering: hover.hovered
    }
    FocusRing {
        shown: row.client.selected && row.keyboardFocused
        controlRadius: 10
    }
    HoverHandler { id: hover }
    TapHandler { onTapped: row.selectRequested() }

    RowIcon {
        id: icon
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        size: 38
        symbol: row.client.symbol
        active: row.client.installed
    }
    Column {
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: trailing.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        Text {
            objectName: "clientName"
            width: parent.width
            text: row.client.name
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(13)
            font.weight: Font.DemiBold
            color: AppTheme.primaryText
            elide: Text.ElideRight
        }
        StatusText {
            objectName: "clientStatus"
            text: row.client.label
            color: ink.color
            emphasized: row.client.needsAttention
        }
    }

    // The feedback and the action replace each other with a fade and a
    // scale to 0.94: on the standard preset, and the action returns on
    // the quick one.
    ContentSwap {
        id: trailing
        objectName: "clientTrailingSwap"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        height: 30
        restScale: 0.94
        key: row.feedback.phase !== ""
        motion: row.feedback.phase === "" ? VelmoMotion.quick : VelmoMotion.standard
        sourceComponent: row.feedback.phase !== "" ? feedbackMark : actionRow
    }
    Component {
        id: feedbackMark
        RowOperationFeedback {
            objectName: "clientFeedback"
            phase: row.feedback.phase === "" ? "working" : row.feedback.phase
            accessibilityLabel: qsTr("Updating %1").arg(row.client.name)
        }
    }
    Component {
        id: actionRow
        Row {
            GlassButton {
                objectName: "clientAction"
                visible: row.hasAction
                compact: true
                prominent: row.client.actionProminent
                enabled: !row.busy
                text: row.client.action === "connect" ? qsTr("Connect")
                      : row.client.action === "restart" ? qsTr("Restart") : qsTr("Sync")
                // The list is the Tab stop, not each row's button.
                focusPolicy: Qt.NoFocus
                Accessible.name: qsTr("%1 %2").arg(text).arg(row.client.name)
                onClicked: row.runAction()
                HoverToolTip {
                    shown: parent.hovered
                    text: row.client.actionTooltip
                }
            }
            Text {
                objectName: "clientNoServers"
                visible: row.client.action === "noServersYet"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("No servers yet")
                font.pointSize: VelmoMetrics.points(11)
                font.weight: Font.Medium
                color: AppTheme.tertiaryText
                HoverHandler { id: noServersHover }
                HoverToolTip {
                    shown: noServersHover.hovered
                    text: row.client.actionTooltip
                }
            }
        }
    }
}
