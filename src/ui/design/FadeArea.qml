import QtQuick
import Velmo

// A part of a page that fades in and out on the standard preset as
// `shown` turns, and stays on screen until it has faded out; under reduced
// motion (or without `fades`) it comes and goes in the same frame.
Item {
    property bool shown: true
    property bool fades: true

    opacity: shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity {
        enabled: fades && !VelmoMotion.reduceMotion
        StandardAnimation {}
    }
}
