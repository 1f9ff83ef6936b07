import QtQuick
import Velmo

// A group of the prompt inspector: a header above that opens and closes it
// and, while open, its rows on an inset panel. The inspector keeps which
// groups are open: `expanded` follows it and a click only asks (`toggled`).
// A group opens and closes in 0.16 s.
FoldableGroup {
    headerInPanel: false
    foldsItself: false
    foldMotion: VelmoMotion.easeOut(160)
    expanded: false
    headerObjectName: "group-" + title
}
