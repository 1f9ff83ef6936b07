import QtQuick
import Velmo

// A short list's rows one under another at their full height, inside a
// page that scrolls as a whole (on a GlassList). Each row keeps its
// identity by `keyField` of `rows`, so only the rows that come or go
// move: a new row rises into its place from 8 points below as it fades
// in, a removed one fades out, the rows they push slide to their new
// places, and the stack's height follows them, all on the standard
// preset; under reduced motion each change is there in the same frame.
// A delegate reads its row's map as `row`.
ListView {
    id: stack

    property alias rows: keyedRows.rows
    property alias keyField: keyedRows.keyField

    // The rows the page opened with stand at once, however late they are
    // built; the height moves only with rows that came or went since.
    property bool rowsCameOrWent: false
    property bool opened: false
    Component.onCompleted: opened = true

    model: KeyedRowModel {
        id: keyedRows
        onRowsInserted: if (stack.opened) stack.rowsCameOrWent = true
        onRowsRemoved: if (stack.opened) stack.rowsCameOrWent = true
        // The rows of a new list are there, or on their way, in the frame
        // it came in, as a page's other parts are.
        onRowsChanged: stack.forceLayout()
    }
    interactive: false
    // The view's own highlight is an empty item no one draws; following the
    // current row it would run its resize for a tenth of a second after
    // every build, a frame each few milliseconds, even under reduced motion.
    highlightFollowsCurrentItem: false
    boundsBehavior: Flickable.StopAtBounds
    // A row being removed fades out inside the shrinking stack.
    clip: heightMotion.running
    implicitHeight: contentHeight
    Behavior on implicitHeight {
        enabled: stack.rowsCameOrWent && !VelmoMotion.reduceMotion
        StandardAnimation { id: heightMotion }
    }
    height: implicitHeight

    add: RowEntrance {}
    remove: RowExit {}
    displaced: RowDisplacement {}
}
