import QtQuick
import QtQuick.Templates as T
import Velmo

// A pop-up menu in the application's look: its items in one column on the
// opaque popup panel. Up and Down move between the enabled items, Return
// runs one, Escape closes the menu.
T.Menu {
    id: menu

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 5
    margins: 0
    overlap: 1

    delegate: ThemedMenuItem {}

    contentItem: ListView {
        implicitHeight: contentHeight
        implicitWidth: {
            let widest = 0
            for (let index = 0; index < count; ++index) {
                const item = menu.itemAt(index)
                if (item) widest = Math.max(widest, item.implicitWidth)
            }
            return Math.max(widest, 180)
        }
        model: menu.contentModel
        interactive: Window.window ? contentHeight + menu.topPadding + menu.bottomPadding > menu.height : false
        clip: true
        currentIndex: menu.currentIndex
    }

    background: PopupPanel {
        objectName: "menuPanel"
        implicitWidth: 190
    }
}
