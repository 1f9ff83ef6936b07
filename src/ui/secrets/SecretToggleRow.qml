import QtQuick
import Velmo

// A switch row of the key editor: a symbol tile, a title with its detail,
// and the switch.
ToggleRow {
    onTint: AppTheme.accent
}
