import QtQuick
import Velmo

// A switch of the prompt editor with its icon tile, title and a two-line
// explanation.
ToggleRow {
    onTint: AppTheme.accentBright
    switchObjectName: "switch-" + title
}
