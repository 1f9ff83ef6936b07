import QtQuick
import QtQuick.Templates as T
import Velmo

// The main menu across the top of the window, built from the menu table:
// the application's own items go to MenuActions, which enables them; About,
// Quit and the editing items go to the window, the editing ones to the
// text that had the focus when the menu opened. Key equivalents work with
// the menus closed.
T.MenuBar {
    id: bar

    signal aboutRequested()

    // The focused item before a menu took the focus.
    property Item editTarget: null

    function canEdit(action) {
        const target = editTarget
        if (!target) return false
        switch (action) {
        case "undo": return target.canUndo === true
        case "redo": return target.canRedo === true
        case "cut": return target.selectedText !== undefined && target.selectedText !== "" && target.readOnly !== true
        case "copy": return target.selectedText !== undefined && target.selectedText !== ""
        case "paste": return target.canPaste === true
        case "selectAll": return typeof target.selectAll === "function"
        }
        return false
    }
    function performStandard(action) {
        switch (action) {
        case "about":
            bar.aboutRequested()
            return
        case "quit":
            Qt.quit()
            return
        }
        const target = editTarget ?? bar.Window.activeFocusItem
        if (target && typeof target[action] === "function") target[action]()
    }
    function isEnabled(item) {
        if (item.ownTarget) return MenuActions.enabling[item.action] === true
        return item.action === "about" || item.action === "quit" || canEdit(item.action)
    }

    implicitHeight: 28
    leftPadding: 8
    spacing: 2

    delegate: T.MenuBarItem {
        id: menuBarItem
        implicitWidth: label.implicitWidth + 20
        implicitHeight: 24
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        contentItem: ShellLabel {
            id: label
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: menuBarItem.text
            size: 12.5
            font.weight: menuBarItem.text === "Velmo" ? Font.DemiBold : Font.Normal
        }
        background: Rectangle {
            radius: 6
            color: menuBarItem.highlighted ? AppTheme.fillHover : "transparent"
        }
    }
    contentItem: Row {
        spacing: bar.spacing
        Repeater {
            model: bar.contentModel
        }
    }
    background: Rectangle {
        color: AppTheme.panel
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: AppTheme.border
        }
    }

    Component {
        id: menuComponent
        ShellMenu {
            id: menu
            property var entries: []
            onAboutToShow: bar.editTarget = bar.Window.activeFocusItem
            onClosed: bar.editTarget = null
            Component.onCompleted: {
                for (const entry of entries) {
                    if (entry.separator)
                        menu.addItem(separatorComponent.createObject(bar))
                    else
                        menu.addItem(itemComponent.createObject(bar, { entry: entry }))
                }
            }
        }
    }
    Component {
        id: separatorComponent
        ShellMenuSeparator {}
    }
    Component {
        id: itemComponent
        ShellMenuItem {
            id: menuItem
            property var entry
            objectName: "menuItem-" + entry.action
            shortcutText: entry.shortcut
            action: T.Action {
                text: menuItem.entry.title
                shortcut: menuItem.entry.shortcut
                enabled: bar.isEnabled(menuItem.entry)
                onTriggered: {
                    if (menuItem.entry.ownTarget)
                        MenuActions.perform(menuItem.entry.action)
                    else
                        bar.performStandard(menuItem.entry.action)
                }
            }
        }
    }

    Component.onCompleted: {
        for (const menu of MenuActions.menus)
            bar.addMenu(menuComponent.createObject(bar, { title: menu.title, entries: menu.items }))
    }
}
