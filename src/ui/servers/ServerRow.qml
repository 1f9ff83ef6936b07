import QtQuick
import QtQuick.Templates as T
import Velmo

// One server of the servers list: its category symbol, name and purpose,
// and at the trailing end the one next step its state calls for. A click
// anywhere else selects it and opens the inspector.
T.AbstractButton {
    id: row

    required property string serverID
    required property string name
    required property string description
    required property string iconName
    required property bool isActive
    required property bool selected
    required property string stateKey
    required property string trailingKind
    required property string trailingTitle
    required property string trailingTooltip
    required property bool trailingEnabled
    required property string accessibilityLabel
    property ServersViewModel page
    // The list has the keyboard's focus (ListKeyboard): the selected row
    // shows the ring.
    property bool keyboardFocused: false

    objectName: "serverRow-" + name
    height: 64
    hoverEnabled: true
    // The list is the Tab stop, not each row.
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.description: description
    onClicked: page.select(serverID)

    // Return on the list: the row is selected and its next step runs, as
    // its trailing button would.
    function activate() {
        page.select(serverID)
        if (trailingEnabled) page.performTrailing(serverID)
    }

    background: Item {
        RowSelectionBackground {
            anchors.fill: parent
            selected: row.selected
            hovering: row.hovered
        }
        FocusRing {
            objectName: "rowFocusRing"
            shown: row.selected && row.keyboardFocused
            controlRadius: 10
        }
    }

    contentItem: Item {
        RowIcon {
            id: icon
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            symbol: row.iconName
            active: row.isActive
            size: 38
        }
        Column {
            anchors.left: icon.right
            anchors.leftMargin: 12
            anchors.right: trailing.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                objectName: "serverName"
                width: parent.width
                text: row.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pointSize: VelmoMetrics.points(13.5)
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
            }
            Text {
                objectName: "serverDescription"
                width: parent.width
                text: row.description
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pointSize: VelmoMetrics.points(11.5)
                color: AppTheme.secondaryText
            }
        }
        Item {
            id: trailing
            objectName: "trailing"
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            width: content.implicitWidth
            height: 30

            // Keyed by the state, so a change of state swaps the content.
            ContentSwap {
                id: content
                objectName: "trailingSwap"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                key: row.stateKey
                sourceComponent: row.stateKey === "working" ? workingMark
                               : row.stateKey === "ready" ? readyMark : actionButton
            }
        }
    }

    Component {
        id: workingMark
        RowOperationFeedback {
            objectName: "workingMark"
            phase: "working"
            accessibilityLabel: row.accessibilityLabel
        }
    }
    Component {
        id: readyMark
        ServerReadyIndicator {
            objectName: "readyMark"
            serverName: row.name
        }
    }
    Component {
        id: actionButton
        GlassButton {
            objectName: "trailingButton"
            compact: true
            text: row.trailingTitle
            enabled: row.trailingEnabled
            focusPolicy: Qt.NoFocus
            Accessible.name: qsTr("%1 %2").arg(row.trailingTitle).arg(row.name)
            onClicked: row.page.performTrailing(row.serverID)
            HoverToolTip {
                shown: parent.hovered
                text: row.trailingTooltip
            }
        }
    }
}
