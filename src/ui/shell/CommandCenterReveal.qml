import QtQuick

// How the command center comes and goes: at `progress` p it is drawn at
// opacity p, squeezed to 0.97 + 0.03 p of its height about its bottom
// edge, 22 (1 - p) below its place, and wiped in from the bottom by a mask
// max(p, 0.015) of its height. Fully shown it is drawn as it is, its glow
// and shadow beyond its edges included. The content is its children, laid
// out at its full size.
Item {
    id: reveal

    property real progress: 1
    default property alias content: holder.data

    readonly property real maskHeight: height * Math.max(progress, 0.015)

    opacity: progress
    transform: [
        Scale {
            origin.y: reveal.height
            yScale: 0.97 + 0.03 * reveal.progress
        },
        Translate {
            y: 22 * (1 - reveal.progress)
        }
    ]

    Item {
        id: mask
        objectName: "revealMask"
        anchors.bottom: parent.bottom
        width: parent.width
        height: reveal.maskHeight
        clip: reveal.progress < 1
        Item {
            id: holder
            anchors.bottom: parent.bottom
            width: reveal.width
            height: reveal.height
        }
    }
}
