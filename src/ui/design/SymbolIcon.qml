import QtQuick
import Velmo

// One symbol by its name ("key.fill"), drawn from the Phosphor fonts at
// `size` pixels. Decorative: hidden from accessibility.
Text {
    property string name
    property real size: 13

    text: name ? Symbols.glyph(name) : ""
    font.family: name ? Symbols.family(name) : "Phosphor"
    font.pointSize: VelmoMetrics.points(size)
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
