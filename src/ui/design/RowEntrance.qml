import QtQuick
import Velmo

// A list row's entrance: it fades in while it rises into its own place
// from 8 points below, on the standard preset; under reduced motion it is
// there at once.
Transition {
    id: entrance
    enabled: !VelmoMotion.reduceMotion
    StandardAnimation { property: "opacity"; from: 0; to: 1 }
    StandardAnimation {
        property: "y"
        from: entrance.ViewTransition.destination.y + 8
        to: entrance.ViewTransition.destination.y
    }
}
