import QtQuick
import Velmo

// A list page's two panes: the list on the leading side and, while
// `inspectorShown`, the inspector on the trailing side, a divider between
// them that the user drags. Each pane keeps its minimum; the inspector
// stays within its range and is built afresh each time it is shown. When
// the two do not fit (`inspectorOverlaid`), the list keeps the whole width
// and the inspector lies over its trailing edge at its minimum width.
Item {
    id: split

    property Component list
    property Component inspector
    property bool inspectorShown: true
    property bool inspectorOverlaid: false
    property alias listMinimumWidth: layout.listMinimumWidth
    property alias inspectorMinimumWidth: layout.inspectorMinimumWidth
    property alias inspectorIdealWidth: layout.inspectorIdealWidth
    property alias inspectorMaximumWidth: layout.inspectorMaximumWidth
    readonly property alias minimumWidth: layout.minimumWidth

    SplitViewLayout {
        id: layout
        width: split.width
        inspectorShown: split.inspectorShown
        inspectorOverlaid: split.inspectorOverlaid
    }

    Loader {
        objectName: "listPane"
        width: layout.listWidth
        height: parent.height
        sourceComponent: split.list
    }
    Rectangle {
        id: divider
        objectName: "splitDivider"
        visible: split.inspectorShown
        z: 1
        x: split.inspectorOverlaid ? split.width - layout.inspectorWidth - width : layout.listWidth
        width: layout.dividerWidth
        height: parent.height
        color: AppTheme.border

        MouseArea {
            objectName: "splitDividerHandle"
            // Where on the divider the pointer took hold of it.
            property real grip: 0
            function pointerX(mouse) { return mapToItem(split, mouse.x, 0).x }

            // A wider grip than the line it moves.
            anchors.fill: parent
            anchors.leftMargin: -4
            anchors.rightMargin: -4
            enabled: !split.inspectorOverlaid
            cursorShape: Qt.SplitHCursor
            preventStealing: true
            onPressed: mouse => grip = pointerX(mouse) - divider.x
            onPositionChanged: mouse => layout.dragDivider(pointerX(mouse) - grip)
        }
    }
    // Over the list, the inspector needs a surface of its own.
    Rectangle {
        objectName: "inspectorOverlaySurface"
        visible: split.inspectorShown && split.inspectorOverlaid
        z: 1
        x: divider.x + divider.width
        width: layout.inspectorWidth
        height: parent.height
        color: AppTheme.canvas
    }
    Loader {
        objectName: "inspectorPane"
        z: 1
        active: split.inspectorShown
        x: divider.x + divider.width
        width: layout.inspectorWidth
        height: parent.height
        sourceComponent: split.inspector
    }
}
