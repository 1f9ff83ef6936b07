import QtQuick
import Velmo

// The overview's work-mode switcher: the active profile's name (or "No work
// mode") in a capsule that opens the list of work modes. Choosing one
// activates it; the active ones carry a checkmark and, like every mode
// while the workspace is busy, cannot be chosen. Closing the menu gives the
// focus back to the pill.
ToolbarCapsule {
    id: pill

    readonly property var items: WorkbenchToolbarViewModel.workModeItems(Store.profiles, Store.isWorkspaceBusy)

    // How the pill had the focus when its menu opened (-1: it had none),
    // so that closing the menu gives it back the same way.
    property int focusReasonBeforeMenu: -1

    help: qsTr("Switch the active work mode")
    Accessible.name: label.text
    onClicked: {
        focusReasonBeforeMenu = activeFocus ? focusReason : -1
        menu.open()
    }

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 8
        height: 8
        radius: 4
        color: "transparent"
        border.width: 2
        border.color: AppTheme.interactive
    }
    ShellLabel {
        id: label
        objectName: "workModeName"
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideNone
        text: WorkbenchToolbarViewModel.activeWorkModeName(Store.profiles)
        size: 11
        font.weight: Font.DemiBold
    }
    ShellLabel {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("\u00B7 switch")
        size: 11
        font.weight: Font.Medium
        color: AppTheme.secondaryText
    }
    SymbolIcon {
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron.down"
        size: 7.5
        color: AppTheme.tertiaryText
    }

    ThemedMenu {
        id: menu
        objectName: "workModeMenu"
        parent: pill
        y: pill.height + 4
        onClosed: if (pill.focusReasonBeforeMenu >= 0) pill.forceActiveFocus(pill.focusReasonBeforeMenu)

        MenuItemInstantiator {
            menu: menu
            model: pill.items
            delegate: ThemedMenuItem {
                required property int index
                required property var modelData
                objectName: "workMode-" + modelData.name
                text: modelData.name
                checkable: false
                checked: modelData.checked
                enabled: modelData.enabled
                onTriggered: Store.activateProfile(modelData.id)
            }
        }
        ThemedMenuSeparator {
            objectName: "workModeSeparator"
            visible: pill.items.length > 0
            height: visible ? implicitHeight : 0
        }
        ThemedMenuItem {
            objectName: "manageWorkModes"
            text: qsTr("Manage Work Modes\u2026")
            onTriggered: Store.selection = Section.Profiles
        }
    }
}
