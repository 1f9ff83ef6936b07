import QtQuick
import Velmo

// The rows a list's insertion or removal moves: they slide to their new
// places on the standard preset, and keep full opacity should a row's
// entrance have been cut short.
Transition {
    enabled: !VelmoMotion.reduceMotion
    StandardAnimation { property: "y" }
    StandardAnimation { property: "opacity"; to: 1 }
}
