import QtQuick

// The items of `menu` made from a model, in the model's order ahead of the
// menu's own items. A page built in the background makes them one at a
// time and not necessarily in order: each goes in after the items of the
// entries before it. Its delegate declares `required property int index`.
Instantiator {
    required property var menu

    onObjectAdded: (index, object) => {
        let position = 0
        while (position < menu.count && menu.itemAt(position).index < index) ++position
        menu.insertItem(position, object)
    }
    onObjectRemoved: (index, object) => menu.removeItem(object)
}
