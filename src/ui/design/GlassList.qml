import QtQuick
import Velmo

// A card grouping rows on the soft panel (radius 16); its size follows its
// rows.
SoftPanel {
    id: list

    default property alias rows: column.data

    cornerRadius: 16
    selected: false
    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: list.width
    }
}
