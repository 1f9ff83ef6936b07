import QtQuick
import Velmo

// An icon-only button of the key screens: its title is its tooltip and its
// accessibility label.
GlassIconButton {
    property string title
    help: title
}
