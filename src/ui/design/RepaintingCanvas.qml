import QtQuick

// A canvas that paints again when its size changes and whenever it comes
// into view. A canvas built out of sight (a page built ahead) is otherwise
// not painted when it shows, and at times showed an opaque black square
// until its next paint.
Canvas {
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onVisibleChanged: if (visible) requestPaint()
}
