import QtQuick

// A canvas that paints again when its size changes in view and whenever it
// comes into view, and not while it is out of view. A canvas built out of
// sight (a page built ahead) is otherwise not painted when it shows, and at
// times showed an opaque black square until its next paint.
Canvas {
    onWidthChanged: if (visible) requestPaint()
    onHeightChanged: if (visible) requestPaint()
    onVisibleChanged: if (visible) requestPaint()
}
