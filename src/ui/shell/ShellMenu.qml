import QtQuick
import QtQuick.Templates as T
import Velmo

// A menu in the application's look: a rounded material panel with a
// hairline, its items in one column.
T.Menu {
    id: menu

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 5
    margins: 0
    overlap: 1

    delegate: ShellMenuItem {}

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

    background: Rectangle {
        implicitWidth: 190
        radius: 10
        color: SystemStyle.regularMaterial
        border.width: 1
        border.color: AppTheme.border
    }
}
