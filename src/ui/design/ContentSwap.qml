import QtQuick
import Velmo

// One piece of content at a time, the `sourceComponent` of the present
// `key`. When either changes, the old content leaves and the new one
// enters, each fading while it scales between `restScale` and 1 about its
// centre and moves sideways (the new one from `enterShift`, the old one to
// `leaveShift`; down the swap when `shiftsVertically`), on `motion`; under
// reduced motion the new content replaces the old at once, unless the swap
// does not `followReducedMotion`. Content is placed at the trailing edge,
// centred vertically, or fills the swap (`fills`).
// Each slot keeps the key its content was made for: content that must go
// on showing its own subject while it leaves reads it as `parent.key`.
// In a swap that fills, `upcoming`, the content most likely to come next,
// is built ahead out of sight in the free slot while the swap is at rest,
// a piece at a time between frames, so that the change to it only shows it.
// A swap that `buildsNextKeyAhead` (an inspector's, whose next change is
// most likely the same content for another key) builds a copy of the shown
// content there, which the next key is then given.
Item {
    id: swap

    property var key
    property Component sourceComponent
    property real restScale: 0.92
    property real enterShift: 0
    property real leaveShift: 0
    property bool shiftsVertically: false
    property bool fills: false
    property motionPreset motion: VelmoMotion.confirmation
    property Component upcoming
    property bool buildsNextKeyAhead: false
    property bool followReducedMotion: true
    readonly property bool reducedMotion: followReducedMotion && VelmoMotion.reduceMotion
    readonly property Component builtAhead: upcoming ? upcoming : buildsNextKeyAhead ? sourceComponent : null

    property bool firstShows: true
    readonly property Loader shown: firstShows ? first : second
    readonly property Loader leaving: firstShows ? second : first
    readonly property Item item: shown.item
    // True only while a change passes: at rest nothing runs.
    readonly property bool moving: passing.running
    property var shownKey

    implicitWidth: item ? item.implicitWidth : 0
    implicitHeight: item ? item.implicitHeight : 0

    function change() {
        if (shown.sourceComponent === sourceComponent && shownKey === key)
            return
        shownKey = key
        if (reducedMotion) {
            passing.stop()
            if (leaving.sourceComponent === sourceComponent && sourceComponent) {
                enter(leaving)
                firstShows = !firstShows
            } else {
                // Another key is other content, even from the same component.
                shown.sourceComponent = null
                enter(shown)
            }
            leaving.sourceComponent = null
            rest(shown)
            prepareLater()
            return
        }
        // Both values of one change of state may arrive one after the
        // other: the swap waits for the last of them.
        passing.complete()
        enter(leaving)
        firstShows = !firstShows
        passing.restart()
    }

    // Puts the present content in `slot`: the one built ahead is finished
    // at once if it is not yet, anything else is built now.
    function enter(slot) {
        if (slot.sourceComponent !== sourceComponent)
            slot.sourceComponent = null
        slot.asynchronous = false
        slot.ahead = false
        slot.key = key
        slot.sourceComponent = sourceComponent
    }

    // Also asked from the change of `upcoming` itself, before `builtAhead`
    // has followed it: what decides is read from what `builtAhead` follows.
    function prepareLater() {
        if (upcoming || buildsNextKeyAhead)
            Qt.callLater(prepare)
    }
    // Builds the upcoming content in the free slot, unless it shows already.
    function prepare() {
        if (moving || !fills || !builtAhead || builtAhead === leaving.sourceComponent
                || builtAhead === upcoming && upcoming === shown.sourceComponent)
            return
        leaving.ahead = true
        leaving.asynchronous = true
        // A copy of the shown content stands for the shown key until it is
        // given its own.
        if (buildsNextKeyAhead)
            leaving.key = shownKey
        leaving.sourceComponent = builtAhead
    }

    onKeyChanged: reducedMotion ? change() : Qt.callLater(change)
    onSourceComponentChanged: reducedMotion ? change() : Qt.callLater(change)
    onUpcomingChanged: prepareLater()
    Component.onCompleted: {
        shownKey = key
        first.key = key
        first.sourceComponent = sourceComponent
        prepareLater()
    }

    SwapSlot { id: first; objectName: "swapFirst" }
    SwapSlot { id: second; objectName: "swapSecond" }

    ParallelAnimation {
        id: passing
        PresetAnimation { preset: swap.motion; target: swap.shown; property: "opacity"; from: 0; to: 1 }
        PresetAnimation { preset: swap.motion; target: swap.shown; property: "scale"; from: swap.restScale; to: 1 }
        PresetAnimation { preset: swap.motion; target: swap.leaving; property: "opacity"; to: 0 }
        PresetAnimation { preset: swap.motion; target: swap.leaving; property: "scale"; to: swap.restScale }
        PresetAnimation { preset: swap.motion; target: swap.shown; property: "shift"; from: swap.enterShift; to: 0 }
        PresetAnimation { preset: swap.motion; target: swap.leaving; property: "shift"; to: swap.leaveShift }
        onStopped: swap.settle()
    }

    // The leaving content goes for good; the shown one is at rest.
    function settle() {
        leaving.sourceComponent = null
        rest(shown)
        prepareLater()
    }

    function rest(slot) {
        slot.opacity = 1
        slot.scale = 1
        slot.shift = 0
    }

    component SwapSlot: Loader {
        id: slot
        property var key
        property real shift: 0
        // Holds the upcoming content, out of sight until it is shown. While
        // it is being built it is out of the window too, at the swap's size,
        // so that its pieces draw no frames; once built it joins the window
        // to be laid out.
        property bool ahead: false
        readonly property bool outside: ahead && status !== Loader.Ready
        parent: outside ? null : swap
        visible: !ahead
        anchors.fill: swap.fills && !outside ? parent : undefined
        Binding on width { when: slot.outside; value: swap.width; restoreMode: Binding.RestoreNone }
        Binding on height { when: slot.outside; value: swap.height; restoreMode: Binding.RestoreNone }
        anchors.right: swap.fills ? undefined : parent.right
        anchors.verticalCenter: swap.fills ? undefined : parent.verticalCenter
        transform: Translate {
            x: swap.shiftsVertically ? 0 : shift
            y: swap.shiftsVertically ? shift : 0
        }
    }
}
