import QtQuick
import QtQuick.Layouts
import Velmo

// One key of the API Keys page: provider tile, display name, provider and
// keyring name, readiness badge and the edit button. A save of the key
// while the row shows tints it in the healthy colour for a moment; rows
// that just appeared do not.
Item {
    id: row

    required property string secretID
    required property string displayName
    required property string environmentName
    required property string provider
    required property string updatedAt
    required property SecretsPageViewModel pageLogic
    property bool isSelected: false

    signal selectRequested()

    property bool hovering: hover.hovered
    property bool confirmationFlash: false
    property bool hasAppeared: false
    // The badge: its text, its tooltip and the theme role of its colour.
    required property string readinessLabel
    required property string readinessHelp
    required property string readinessRole
    readonly property color readinessColor: AppTheme[readinessRole]

    objectName: "secretRow-" + environmentName
    implicitHeight: 62
    Accessible.role: Accessible.Button
    Accessible.name: displayName + ", " + readinessLabel
    Accessible.selected: isSelected
    Accessible.onPressAction: row.selectRequested()
    // The list is the Tab stop (ListKeyboard), not each row; the selected
    // row shows the ring while the list has the focus.
    property bool keyboardFocused: false

    Component.onCompleted: hasAppeared = true
    onUpdatedAtChanged: {
        if (!hasAppeared) return
        confirmationFlash = true
        flashEnd.restart()
    }
    Timer {
        id: flashEnd
        interval: 850
        onTriggered: row.confirmationFlash = false
    }

    RowSelectionBackground {
        anchors.fill: parent
        selected: row.isSelected
        hovering: row.hovering
    }
    Rectangle {
        objectName: "confirmationFlash"
        anchors.fill: parent
        radius: 8
        color: AppTheme.healthy
        opacity: row.confirmationFlash ? 0.09 : 0
        // In on the confirmation preset, out on the standard one.
        Behavior on opacity {
            enabled: !VelmoMotion.reduceMotion
            PresetAnimation { preset: row.confirmationFlash ? VelmoMotion.confirmation : VelmoMotion.standard }
        }
    }
    FocusRing {
        shown: row.isSelected && row.keyboardFocused
        controlRadius: 8
    }

    HoverHandler { id: hover }
    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: row.selectRequested()
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => row.openContextMenu(point.position.x, point.position.y)
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 12

        RowIcon {
            symbol: SecretChoices.providerSymbol(row.provider)
            active: true
            size: 38
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "secretRowTitle"
                Layout.fillWidth: true
                text: row.displayName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pointSize: VelmoMetrics.points(13.5)
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
            }
            Text {
                objectName: "secretRowSubtitle"
                Layout.fillWidth: true
                text: row.provider + " · " + row.environmentName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 11
                font.weight: Font.Medium
                color: AppTheme.secondaryText
            }
        }
        Item { Layout.preferredWidth: 8 }
        // The badge and the edit button are built between frames after the
        // row itself: a search that brings a page of rows in makes only
        // their titles in its frame.
        TrailingPart { sourceComponent: readinessSwap }
        TrailingPart { sourceComponent: editButton }
    }

    component TrailingPart: Loader {
        asynchronous: true
        Layout.preferredWidth: item ? item.implicitWidth : 0
        Layout.preferredHeight: item ? item.implicitHeight : 0
    }

    // The menu is made when it is asked for, and goes when it closes.
    function openContextMenu(x, y) {
        const menu = contextMenuComponent.createObject(row)
        menu.closed.connect(() => menu.destroy())
        menu.popup(x, y)
    }

    Component {
        id: contextMenuComponent
        ThemedMenu {
            objectName: "secretRowMenu"
            ThemedMenuItem {
                objectName: "editKeyItem"
                text: qsTr("Edit")
                onTriggered: {
                    row.selectRequested()
                    Store.beginEditingSecret(row.secretID)
                }
            }
            ThemedMenuItem {
                objectName: "copyEnvItem"
                text: qsTr("Copy Env")
                onTriggered: row.pageLogic.copyEnvironmentName(row.environmentName)
            }
            ThemedMenuSeparator {}
            ThemedMenuItem {
                objectName: "removeKeyItem"
                text: qsTr("Remove")
                destructive: true
                onTriggered: row.pageLogic.confirmRemoval(row.secretID)
            }
        }
    }
    Component {
        id: readinessSwap
        // A new label replaces the badge: it fades in from 3 points below
        // as the old one fades out moving 3 points down.
        ContentSwap {
            objectName: "readinessSwap"
            restScale: 1
            shiftsVertically: true
            enterShift: 3
            leaveShift: 3
            motion: VelmoMotion.standard
            key: row.readinessLabel
            sourceComponent: readinessBadge
        }
    }
    Component {
        id: editButton
        SecretIconButton {
            objectName: "editKey"
            title: qsTr("Edit key")
            systemImage: "pencil"
            compact: true
            focusPolicy: Qt.NoFocus
            Accessible.name: qsTr("Edit %1").arg(row.displayName)
            onClicked: {
                row.selectRequested()
                Store.beginEditingSecret(row.secretID)
            }
        }
    }
    Component {
        id: readinessBadge
        StatusText {
            objectName: "readinessBadge"
            text: row.readinessLabel
            color: row.readinessColor
            emphasized: row.readinessLabel !== "Ready"
            HoverHandler { id: badgeHover }
            // Made while the pointer rests on the badge: a page of many
            // rows builds none.
            Loader {
                active: badgeHover.hovered
                sourceComponent: ThemedToolTip {
                    shown: true
                    text: row.readinessHelp
                }
            }
        }
    }
}
