import QtQuick
import QtQuick.Templates as T
import Velmo

// The main menu across the top of the window, built from the menu table:
// the application's own items go to MenuActions, which enables them; About,
// Quit and the editing items go to the window, the editing ones to the
// text that had the focus when the menu opened. Key equivalents work with
// the menus closed. F10 opens the first menu and Alt with a title's
// underlined letter opens that one; once the menus close, the focus goes
// back where it was.
T.MenuBar {
    id: bar

    signal aboutRequested()

    // Whether the menus hold their items. The titles alone are drawn with
    // the menus closed, so the window builds the items after its first
    // frame.
    property bool holdsItems: true
    onHoldsItemsChanged: {
        for (let index = 0; index < count; ++index)
            menuAt(index).fill()
    }

    // The focus outside the menus while they are open, and how it came:
    // the editing items act on it.
    property Item focusBeforeMenus: null
    property int focusReasonBeforeMenus: Qt.OtherFocusReason

    readonly property bool anyMenuOpen: {
        for (let index = 0; index < count; ++index) {
            const menu = menuAt(index)
            if (menu && menu.visible) return true
        }
        return false
    }

    // Opens the menu at `index` as its title's click would, its first item
    // highlighted for the arrows.
    function openMenu(index) {
        const title = itemAt(index)
        if (!title) return
        title.clicked()
        const menu = menuAt(index)
        if (menu.visible) menu.currentIndex = 0
    }
    function isOutsideTheMenus(item) {
        for (let ancestor = item; ancestor; ancestor = ancestor.parent)
            if (ancestor === bar || ancestor === bar.T.Overlay.overlay) return false
        return true
    }
    function rememberFocus() {
        const focused = bar.Window.activeFocusItem
        if (!focused || !isOutsideTheMenus(focused)) return
        focusBeforeMenus = focused
        focusReasonBeforeMenus = focused.focusReason ?? Qt.OtherFocusReason
    }
    // Unless an item opened something that took the focus (a sheet).
    function restoreFocus() {
        if (anyMenuOpen || !focusBeforeMenus) return
        const focused = bar.Window.activeFocusItem
        if (!focused || focused === bar.Window.contentItem || !isOutsideTheMenus(focused))
            focusBeforeMenus.forceActiveFocus(focusReasonBeforeMenus)
        focusBeforeMenus = null
    }

    function canEdit(action) {
        const target = focusBeforeMenus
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
        const target = focusBeforeMenus ?? bar.Window.activeFocusItem
        if (target && typeof target[action] === "function") target[action]()
    }
    function isEnabled(item) {
        if (item.ownTarget) return MenuActions.enabling[item.action] === true
        return item.action === "about" || item.action === "quit" || canEdit(item.action)
    }

    implicitHeight: 28
    leftPadding: 8
    spacing: 2

    // A title, its mnemonic letter underlined. It is lit while its menu is
    // open and only then: a pointer resting on it after Escape leaves it plain.
    delegate: T.MenuBarItem {
        id: menuBarItem
        readonly property bool showsOpenMenu: menu !== null && menu.visible
        objectName: "menuTitle-" + (menu ? menu.name : "")
        implicitWidth: label.implicitWidth + 20
        implicitHeight: 24
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        focusPolicy: Qt.NoFocus
        Accessible.name: menu ? menu.name : ""
        contentItem: Text {
            id: label
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            // Our own titles, never data: the one place that takes markup.
            text: menuBarItem.menu ? menuBarItem.menu.markup : ""
            textFormat: Text.StyledText
            font.pointSize: VelmoMetrics.points(12.5)
            color: AppTheme.primaryText
        }
        background: Rectangle {
            objectName: "menuTitleHighlight"
            radius: 6
            color: menuBarItem.showsOpenMenu ? AppTheme.fillHover : "transparent"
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
        ThemedMenu {
            id: menu
            property var entries: []
            // The title without its mnemonic mark, and as drawn.
            property string name
            readonly property string markup: title.replace(/&(.)/, "<u>$1</u>")
            objectName: "menu-" + name
            onAboutToShow: bar.rememberFocus()
            onClosed: Qt.callLater(bar.restoreFocus)
            property bool filled: false
            function fill() {
                if (filled || !bar.holdsItems) return
                filled = true
                for (const entry of entries) {
                    if (entry.separator)
                        menu.addItem(separatorComponent.createObject(bar))
                    else
                        menu.addItem(itemComponent.createObject(bar, { entry: entry }))
                }
            }
            Component.onCompleted: fill()
        }
    }
    Component {
        id: separatorComponent
        ThemedMenuSeparator {}
    }
    Component {
        id: itemComponent
        ThemedMenuItem {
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
            bar.addMenu(menuComponent.createObject(bar, { title: menu.mnemonicTitle, name: menu.title, entries: menu.items }))
    }

    Shortcut {
        sequence: "F10"
        onActivated: bar.openMenu(0)
    }
}
