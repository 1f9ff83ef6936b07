import QtQuick
import Velmo

// A skill's tags as chips, in order and as written: on one row when they
// fit the width offered, else one under the other.
Item {
    id: chips

    property var values: []
    // The width the chips may take.
    property real availableWidth: width
    readonly property real rowWidth: measure.implicitWidth
    readonly property bool stacked: rowWidth > availableWidth

    implicitWidth: values.length === 0 ? 0 : stacked ? column.implicitWidth : row.implicitWidth
    implicitHeight: values.length === 0 ? 0 : stacked ? column.implicitHeight : row.implicitHeight

    // The one-row width, measured apart from what is drawn.
    Row {
        id: measure
        visible: false
        spacing: 6
        Repeater {
            model: chips.values
            MetaChip { required property var modelData; text: modelData }
        }
    }
    Row {
        id: row
        visible: !chips.stacked
        spacing: 6
        Repeater {
            model: chips.stacked ? [] : chips.values
            MetaChip { required property var modelData; text: modelData }
        }
    }
    Column {
        id: column
        visible: chips.stacked
        spacing: 6
        Repeater {
            model: chips.stacked ? chips.values : []
            MetaChip { required property var modelData; text: modelData }
        }
    }
}
