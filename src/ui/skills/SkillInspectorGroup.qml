import QtQuick
import Velmo

// A section of a skill inspector that its header opens and closes: the
// title in capitals behind a chevron, and while open its rows on an inset
// panel (as wide as the column, or only as wide as its content). The
// inspector keeps which sections are open: `open` follows it and a click
// only asks (`toggled`). A section opens and closes in 0.16 s, whatever the
// reduced-motion setting; the installed skill's sections (`swapsChevron`)
// show an open or closed chevron in the label's colour and ease in and out,
// the catalog skill's turn a fainter one and ease out.
FoldableGroup {
    id: group

    property alias open: group.expanded
    property bool fillsWidth: true
    property bool swapsChevron: false

    headerInPanel: false
    headerHeight: 18
    focusRadius: 5
    foldsItself: false
    followsReducedMotion: false
    chevronTurns: !swapsChevron
    chevronSize: swapsChevron ? 9 : 8.5
    chevronColor: swapsChevron ? AppTheme.secondaryText : AppTheme.tertiaryText
    titleGap: swapsChevron ? 6 : 7
    headerGap: swapsChevron ? 8 : 7
    foldMotion: swapsChevron ? VelmoMotion.easeInOut(160) : VelmoMotion.easeOut(160)
    panelWidth: fillsWidth ? width : Math.min(width, contentImplicitWidth)
    headerObjectName: "groupHeader-" + title
    contentObjectName: "groupPanel-" + title
}
