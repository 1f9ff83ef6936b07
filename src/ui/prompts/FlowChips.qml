import QtQuick
import Velmo

// Chips in one row when they fit the width, else in one column; never
// wrapped over several rows.
Item {
    id: chips

    property var values: []
    readonly property bool fitsInRow: rowProbe.implicitWidth <= width

    implicitHeight: fitsInRow ? rowProbe.implicitHeight : column.implicitHeight

    Row {
        id: rowProbe
        visible: chips.fitsInRow
        spacing: 6
        Repeater {
            model: chips.values
            MetaChip { required property var modelData; text: modelData }
        }
    }
    Column {
        id: column
        visible: !chips.fitsInRow
        spacing: 6
        Repeater {
            model: chips.values
            MetaChip { required property var modelData; text: modelData }
        }
    }
}
