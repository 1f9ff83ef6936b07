import QtQuick
import QtQuick.Templates as T
import Velmo

// The segmented switch: equal segments on an inset track and one raised pill
// behind the chosen segment, which glides to the next one on a click. The
// caller owns `selection`; a click or an arrow key sets it and emits
// `activated`.
FocusScope {
    id: control

    property var options: []
    property var label: function (option) { return String(option) }
    property var selection

    signal activated(var option)

    readonly property int selectedIndex: indexOf(selection)
    // Only a change made here glides; one made elsewhere redraws at once.
    property bool gliding: false

    function indexOf(option) {
        for (let i = 0; i < options.length; ++i)
            if (options[i] === option) return i
        return -1
    }

    function choose(index) {
        if (index < 0 || index >= options.length) return
        gliding = !VelmoMotion.reduceMotion
        selection = options[index]
        activated(options[index])
        glideEnd.restart()
    }

    implicitWidth: 240
    implicitHeight: 32
    activeFocusOnTab: true
    Keys.onLeftPressed: choose(Math.max(0, selectedIndex - 1))
    Keys.onRightPressed: choose(Math.min(options.length - 1, selectedIndex + 1))

    Timer {
        id: glideEnd
        interval: 200
        onTriggered: control.gliding = false
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: AppTheme.inset
        border.width: 1
        border.color: control.activeFocus ? AppTheme.interactive : AppTheme.hairline
    }

    Item {
        id: track
        anchors.fill: parent
        anchors.margins: 3

        readonly property real segmentWidth: control.options.length > 0
            ? (width - 2 * (control.options.length - 1)) / control.options.length : 0

        Item {
            id: pill
            objectName: "segmentPill"
            visible: control.selectedIndex >= 0
            x: Math.max(0, control.selectedIndex) * (track.segmentWidth + 2)
            width: track.segmentWidth
            height: 26
            Behavior on x {
                enabled: control.gliding
                NumberAnimation { duration: 180; easing.type: Easing.Bezier; easing.bezierCurve: SystemStyle.easeOut }
            }
            SoftShadow {
                blurRadius: 4
                offsetY: 1
                shapeRadius: 7
                color: Qt.rgba(0, 0, 0, 0.12)
            }
            Rectangle {
                anchors.fill: parent
                radius: 7
                color: AppTheme.fillStrong
                border.width: 0.75
                border.color: AppTheme.glassHighlight
            }
        }

        Row {
            spacing: 2
            Repeater {
                model: control.options
                T.AbstractButton {
                    id: segment
                    required property var modelData
                    required property int index
                    readonly property bool chosen: index === control.selectedIndex
                    objectName: "segment" + index
                    width: track.segmentWidth
                    height: 26
                    focusPolicy: Qt.NoFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: control.label(modelData)
                    Accessible.description: chosen ? qsTr("Selected") : qsTr("Not selected")
                    contentItem: Text {
                        text: control.label(segment.modelData)
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        font.pixelSize: 12
                        font.weight: segment.chosen ? Font.DemiBold : Font.Medium
                        color: segment.chosen ? AppTheme.primaryText : AppTheme.secondaryText
                    }
                    onClicked: {
                        control.forceActiveFocus()
                        control.choose(index)
                    }
                }
            }
        }
    }
}
