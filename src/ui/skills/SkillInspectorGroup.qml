import QtQuick
import Velmo

// A section of a skill inspector that its header opens and closes: the
// title in capitals behind a chevron, and while open its rows on an inset
// panel (as wide as the column, or only as wide as its content). The
// inspector keeps which sections are open: `open` follows it and a click
// only asks (`toggled`). A section opens and closes in 0.16 s.
FoldableGroup {
    id: group

    property alias open: group.expanded
    property bool fillsWidth: true

    headerInPanel: false
    headerHeight: 18
    focusRadius: 5
    foldsItself: false
    foldMotion: VelmoMotion.easeOut(160)
    panelWidth: fillsWidth ? width : Math.min(width, contentImplicitWidth)
    headerObjectName: "groupHeader-" + title
    contentObjectName: "groupPanel-" + title
}
