import QtQuick
import Velmo

// The titled panel of every dashboard tile: the label in capitals and an
// optional trailing control in the header, the tile's content below it, all
// kept at the top when the card is given more height than it needs.
//
// The card also plays its part of the dashboard's entrance: hidden, it is
// transparent, takes no clicks and (without reduced motion) sits 16 points
// lower at 0.965 of its size; when `entranceShown` turns true it rises and
// grows from its top-leading corner on a spring, `entranceIndex` × 80 ms
// after the change. With reduced motion it only fades, in 0.2 s, with the
// others.
SoftPanel {
    id: card

    property string label
    property bool entranceShown: true
    property int entranceIndex: 0
    // 0 hidden, 1 shown; what the entrance animates: a spring, or with
    // reduced motion a plain fade.
    readonly property real entrance: VelmoMotion.reduceMotion ? fade : rise.value
    property real fade: entranceShown ? 1 : 0
    Behavior on fade {
        enabled: VelmoMotion.reduceMotion
        PresetAnimation { preset: VelmoMotion.easeOut(200) }
    }
    readonly property SpringProgress rise: SpringProgress {
        target: card.entranceShown ? 1 : 0
        response: 0.82
        dampingFraction: 0.92
        delay: card.entranceIndex * 80
        immediate: VelmoMotion.reduceMotion
    }
    property alias trailing: trailingHolder.data
    default property alias content: contentHolder.data

    cornerRadius: 20
    opacity: entrance
    enabled: entranceShown
    transform: [
        Scale {
            xScale: VelmoMotion.reduceMotion ? 1 : 0.965 + 0.035 * card.entrance
            yScale: xScale
        },
        Translate {
            y: VelmoMotion.reduceMotion ? 0 : 16 * (1 - card.entrance)
        }
    ]
    implicitWidth: Math.max(header.implicitWidth, contentHolder.implicitWidth)
    implicitHeight: header.height + contentHolder.implicitHeight

    Item {
        anchors.fill: parent

        Item {
            id: header
            width: parent.width
            height: 16 + Math.max(labelText.implicitHeight, trailingHolder.implicitHeight) + 12
            implicitWidth: 36 + labelText.implicitWidth + trailingHolder.implicitWidth + 8

            OverviewText {
                id: labelText
                objectName: "cardLabel"
                x: 18
                anchors.verticalCenter: trailingHolder.verticalCenter
                width: Math.min(implicitWidth, parent.width - 36 - trailingHolder.width - 8)
                text: card.label.toUpperCase()
                size: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 0.8
                color: AppTheme.secondaryText
            }
            Item {
                id: trailingHolder
                anchors.right: parent.right
                anchors.rightMargin: 18
                y: 16
                height: Math.max(labelText.implicitHeight, childrenRect.height)
                implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
                implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
                width: implicitWidth
            }
        }
        Item {
            id: contentHolder
            y: header.height
            width: parent.width
            height: implicitHeight
            implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
            implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
        }
    }
}
