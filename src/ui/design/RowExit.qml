import QtQuick
import Velmo

// A list row's exit: it fades out on the standard preset; under reduced
// motion it goes at once.
Transition {
    enabled: !VelmoMotion.reduceMotion
    StandardAnimation { property: "opacity"; to: 0 }
}
