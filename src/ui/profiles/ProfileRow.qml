import QtQuick
import Velmo

// One saved work mode: its name and counts, the "Activate" button (the
// page's moving "Active" pill stands where the button would be on the
// active row), and the menu with Edit, Duplicate and Delete.
Item {
    id: row

    // {id, name, subtitle, isActive}
    required property var profile
    required property ProfilesViewModel viewModel
    // The list has the keyboard's focus on this row (ListKeyboard).
    property bool keyboardCurrent: false

    objectName: "profileRow-" + profile.name
    height: 62
    Accessible.role: Accessible.ListItem
    Accessible.name: profile.name + (profile.isActive ? ", " + qsTr("active") : "")

    RowSelectionBackground {
        anchors.fill: parent
        selected: row.keyboardCurrent
        hovering: hover.hovered
    }
    FocusRing {
        shown: row.keyboardCurrent
        controlRadius: 10
    }
    HoverHandler {
        id: hover
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: contextMenu.popup()
    }

    RowIcon {
        id: icon
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        symbol: "person.2.fill"
        active: row.profile.isActive
        size: 38
    }
    Column {
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: trailing.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            width: parent.width
            text: row.profile.name
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(13.5)
            font.weight: Font.DemiBold
            color: AppTheme.primaryText
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "profileSubtitle"
            width: parent.width
            text: row.profile.subtitle
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: AppTheme.secondaryText
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Item {
            id: slot
            visible: row.profile.isActive
            anchors.verticalCenter: parent.verticalCenter
            width: activeSize.implicitWidth
            height: 22
            StatusPill {
                id: activeSize
                visible: false
                text: qsTr("Active")
            }
        }
        GlassButton {
            objectName: "activateProfile"
            visible: !row.profile.isActive
            anchors.verticalCenter: parent.verticalCenter
            prominent: true
            compact: true
            enabled: !row.viewModel.busy
            text: qsTr("Activate")
            Accessible.name: qsTr("Activate %1").arg(row.profile.name)
            // The list is the Tab stop; Return there activates.
            focusPolicy: Qt.NoFocus
            onClicked: row.viewModel.activate(row.profile.id)
        }
        GlassIconButton {
            id: more
            objectName: "profileMenuButton"
            anchors.verticalCenter: parent.verticalCenter
            systemImage: "ellipsis.circle"
            help: qsTr("More actions for %1").arg(row.profile.name)
            compact: true
            background: Item {}
            // The list is the Tab stop, as on the other lists.
            focusPolicy: Qt.NoFocus
            onClicked: menu.popup(more, 0, more.height)
        }
    }

    ThemedMenu {
        id: menu
        objectName: "profileMenu"
        ThemedMenuItem {
            objectName: "editProfile"
            text: qsTr("Edit…")
            onTriggered: row.viewModel.edit(row.profile.id)
        }
        ThemedMenuItem {
            objectName: "duplicateProfile"
            text: qsTr("Duplicate")
            onTriggered: row.viewModel.duplicate(row.profile.id)
        }
        ThemedMenuSeparator {}
        ThemedMenuItem {
            objectName: "deleteProfile"
            text: qsTr("Delete")
            destructive: true
            onTriggered: row.viewModel.remove(row.profile.id)
        }
    }
    ThemedMenu {
        id: contextMenu
        objectName: "profileContextMenu"
        ThemedMenuItem {
            text: qsTr("Edit…")
            onTriggered: row.viewModel.edit(row.profile.id)
        }
        ThemedMenuItem {
            text: qsTr("Delete")
            destructive: true
            onTriggered: row.viewModel.remove(row.profile.id)
        }
    }
}
