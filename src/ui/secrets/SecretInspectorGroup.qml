import QtQuick
import Velmo

// A group of the key inspector: a header above that opens and closes it
// and, while open, its content on an inset panel. The inspector keeps which
// groups are open, so `open` follows it and a click only asks (`toggled`).
// A group opens and closes in 0.16 s.
FoldableGroup {
    id: group

    property alias open: group.expanded

    headerInPanel: false
    foldsItself: false
    foldMotion: VelmoMotion.easeOut(160)
    expanded: false
    headerObjectName: "groupHeader-" + title
    contentObjectName: "groupContent-" + title
}
