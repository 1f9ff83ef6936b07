pragma Singleton
import QtQuick
import Velmo

// What the platform would supply elsewhere: the system red and the
// translucent materials. Without backdrop blur a material is a translucent
// fill over the static backdrop, thick enough that text on it stays legible.
QtObject {
    readonly property color systemRed: AppTheme.dark ? Qt.rgba(1.0, 0.271, 0.227, 1) : Qt.rgba(1.0, 0.231, 0.188, 1)
    readonly property color regularMaterial: AppTheme.dark ? Qt.rgba(0.165, 0.173, 0.196, 0.90)
                                                           : Qt.rgba(0.965, 0.968, 0.976, 0.90)
    readonly property color ultraThinMaterial: AppTheme.dark ? Qt.rgba(0.20, 0.21, 0.24, 0.22)
                                                             : Qt.rgba(1, 1, 1, 0.28)
    readonly property string monospaceFamily: "DejaVu Sans Mono"
    // The toolkit's standard ease-out, for the few animations that name it.
    readonly property var easeOut: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0]
}
