import QtQuick
import Velmo

// A switch of the prompt editor with its icon tile, title and a two-line
// explanation; a turn of the switch recolours the tile over 0.14 s.
ToggleRow {
    toggleMotion: VelmoMotion.easeOut(140)
    onTint: AppTheme.accent
    switchObjectName: "switch-" + title
}
