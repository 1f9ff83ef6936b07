import QtQuick
import QtTest
import Velmo

// The shared controls' motion, read on a held animation clock: with motion
// on a change starts at its old state and ends in its new one after its
// preset's duration; with reduced motion the new state comes at once.
Item {
    id: container
    width: 600
    height: 500

    Component {
        id: groupComponent
        FoldableGroup {
            width: 400
            title: "Status"
            Rectangle { width: 400; height: 60 }
        }
    }

    Component {
        id: swapComponent
        ContentSwap {
            id: swap
            property string state: "working"
            key: state
            sourceComponent: state === "working" ? working : action
            Component { id: working; Rectangle { objectName: "working"; implicitWidth: 30; implicitHeight: 30 } }
            Component { id: action; Rectangle { objectName: "action"; implicitWidth: 80; implicitHeight: 24 } }
        }
    }

    Component {
        id: aheadSwapComponent
        ContentSwap {
            property string state: "working"
            width: 120
            height: 40
            fills: true
            sourceComponent: state === "working" ? aheadWorking : aheadAction
            upcoming: state === "working" ? aheadAction : aheadWorking
            Component { id: aheadWorking; Rectangle { objectName: "working"; implicitWidth: 30; implicitHeight: 30 } }
            Component { id: aheadAction; Rectangle { objectName: "action"; implicitWidth: 80; implicitHeight: 24 } }
            readonly property Component actionContent: aheadAction
        }
    }

    Component {
        id: inspectorSwapComponent
        InspectorSwap {
            width: 300
            height: 400
            key: "first"
            sourceComponent: detail
            Component {
                id: detail
                Text { objectName: "subject"; text: parent.key }
            }
        }
    }

    Component {
        id: revealComponent
        RevealArea {
            width: 300
            contentObjectName: "revealBody"
            Rectangle { width: 300; height: 52 }
        }
    }

    Component {
        id: stackComponent
        RowStack {
            width: 400
            rows: [{ id: "a" }, { id: "b" }, { id: "c" }]
            delegate: Rectangle {
                required property var row
                objectName: "stackRow-" + row.id
                width: 400
                height: 60
            }
        }
    }

    Component {
        id: emptyStateComponent
        EmptyState {
            fades: true
            title: "Nothing yet"
        }
    }

    TestCase {
        name: "Motion"
        when: windowShown

        function init() {
            MotionClock.hold()
            VelmoMotion.reduceMotion = false
        }
        function cleanup() {
            VelmoMotion.reduceMotion = true
            MotionClock.release()
        }

        function test_aFoldRunsItsMotionAndReducedMotionJumps_data() {
            return [
                { tag: "the inspector blocks' 0.2 s", motion: VelmoMotion.easeOut(200), duration: 200 },
                { tag: "the skill groups' 0.16 s", motion: VelmoMotion.easeOut(160), duration: 160 },
                { tag: "the standard preset", motion: VelmoMotion.standard, duration: 260 },
            ]
        }
        function test_aFoldRunsItsMotionAndReducedMotionJumps(data) {
            const group = createTemporaryObject(groupComponent, container, { foldMotion: data.motion })
            const body = findChild(group, "groupBody")
            const chevron = findChild(group, "groupChevron")
            const fold = findChild(group, "groupFold")

            group.expanded = false
            MotionClock.advance(0)
            compare(body.opacity, 1, "folding starts from the open state")
            compare(chevron.rotation, 0)
            MotionClock.advance(data.duration - 20)
            verify(group.progress > 0 && group.progress < 1, "still folding just before the end")
            MotionClock.advance(20)
            compare(group.progress, 0)
            verify(!fold.visible)
            compare(chevron.rotation, -90)

            group.expanded = true
            MotionClock.advance(0)
            compare(body.opacity, 0, "the content fades in")
            compare(body.y, -8, "from 8 points above its place")
            MotionClock.advance(data.duration)
            compare(body.opacity, 1)
            compare(body.y, 0)
            compare(fold.height, 60)
            compare(chevron.rotation, 0)

            VelmoMotion.reduceMotion = true
            group.expanded = false
            compare(group.progress, 0, "under reduced motion the group folds at once")
            verify(!fold.visible)
        }
    
        function test_aRevealedPartSlidesInFromTheTopEdgeAndBackOut() {
            const reveal = createTemporaryObject(revealComponent, container, { shown: false })
            const body = findChild(reveal, "revealBody")
            verify(!reveal.visible)
            reveal.shown = true
            MotionClock.advance(0)
            compare([reveal.height, body.opacity, body.y], [0, 0, -8], "it starts folded, unseen, 8 points up")
            MotionClock.advance(140)
            verify(reveal.height > 0 && reveal.height < 52)
            MotionClock.advance(20)
            compare([reveal.height, body.opacity, body.y], [52, 1, 0], "after 0.16 s it stands in full")
            reveal.shown = false
            MotionClock.advance(160)
            compare(reveal.height, 0)
            verify(!reveal.visible)

            VelmoMotion.reduceMotion = true
            reveal.shown = true
            compare([reveal.height, body.opacity, body.y], [52, 1, 0], "under reduced motion it is there at once")
        }

        // Where a swap's slot is drawn: its opacity, scale and shift.
        function pose(slot) {
            const shift = slot.transform[0]
            return { opacity: slot.opacity, scale: slot.scale, x: shift.x, y: shift.y }
        }

        function test_aSwapMovesTheOldContentOutAndTheNewIn_data() {
            const motion = VelmoMotion
            return [
                { tag: "a server row's trailing content", settings: { restScale: 0.92, motion: motion.confirmation },
                  enter: { scale: 0.92, x: 0, y: 0 }, leave: { scale: 0.92, x: 0, y: 0 } },
                { tag: "a client row's trailing part", settings: { restScale: 0.94, motion: motion.standard },
                  enter: { scale: 0.94, x: 0, y: 0 }, leave: { scale: 0.94, x: 0, y: 0 } },
                { tag: "a setup page", settings: { restScale: 1, enterShift: 36, leaveShift: -36, fills: true,
                                                   motion: motion.easeOut(400) },
                  enter: { scale: 1, x: 36, y: 0 }, leave: { scale: 1, x: -36, y: 0 } },
                { tag: "a key's readiness badge", settings: { restScale: 1, enterShift: 3, leaveShift: 3,
                                                             shiftsVertically: true, motion: motion.standard },
                  enter: { scale: 1, x: 0, y: 3 }, leave: { scale: 1, x: 0, y: 3 } },
                { tag: "the active work mode's banner", settings: { restScale: 1, enterShift: -5, leaveShift: -5,
                                                                   shiftsVertically: true, motion: motion.standard },
                  enter: { scale: 1, x: 0, y: -5 }, leave: { scale: 1, x: 0, y: -5 } },
            ]
        }
        function test_aSwapMovesTheOldContentOutAndTheNewIn(data) {
            const swap = createTemporaryObject(swapComponent, container, data.settings)
            const duration = data.settings.motion.duration
            compare(swap.item.objectName, "working")
            const old = swap.shown
            swap.state = "action"
            wait(0) // the swap waits for the last value of one change
            MotionClock.advance(0)
            compare(swap.item.objectName, "action")
            const fresh = swap.shown
            compare(pose(fresh), { opacity: 0, scale: data.enter.scale, x: data.enter.x, y: data.enter.y },
                    "the new content starts unseen, away from its place")
            compare(pose(old), { opacity: 1, scale: 1, x: 0, y: 0 }, "the old content starts in place")
            MotionClock.advance(duration - 20)
            verify(fresh.opacity > 0 && fresh.opacity < 1, "still moving just before the end")
            MotionClock.advance(20)
            compare(pose(fresh), { opacity: 1, scale: 1, x: 0, y: 0 })
            compare(old.item, null, "the old content is gone")
            compare(swap.implicitWidth, 80)

            VelmoMotion.reduceMotion = true
            swap.state = "working"
            compare(swap.item.objectName, "working", "under reduced motion the swap is at once")
            compare(pose(swap.shown), { opacity: 1, scale: 1, x: 0, y: 0 })
        }

        // An inspector's detail of one subject gives way to the next: the
        // old one fades out 7 points to the leading side still showing its
        // own subject, the new one fades in from 12 points to the trailing
        // side, on the inspector preset, and then nothing runs.
        function test_anInspectorsOldDetailLeavesAsTheNewOneEnters() {
            const swap = createTemporaryObject(inspectorSwapComponent, container)
            const duration = VelmoMotion.inspector.duration
            compare(swap.item.text, "first")
            const old = swap.shown
            swap.key = "second"
            wait(0)
            MotionClock.advance(0)
            const fresh = swap.shown
            verify(swap.moving)
            compare([fresh.item.text, old.item.text], ["second", "first"], "each detail shows its own subject")
            compare(pose(fresh), { opacity: 0, scale: 1, x: 12, y: 0 })
            compare(pose(old), { opacity: 1, scale: 1, x: 0, y: 0 })
            compare([fresh.width, fresh.height], [300, 400], "a detail fills the pane")
            MotionClock.advance(duration / 2)
            verify(old.opacity > 0 && old.opacity < 1)
            verify(old.transform[0].x < 0 && old.transform[0].x > -7, "on its way to the leading side")
            MotionClock.advance(duration / 2 - 1)
            verify(swap.moving, "still moving just before the end")
            compare(old.item.text, "first")
            MotionClock.advance(1)
            compare(pose(fresh), { opacity: 1, scale: 1, x: 0, y: 0 })
            compare(old.item, null, "the old detail is gone")
            verify(!swap.moving, "at rest nothing runs")

            VelmoMotion.reduceMotion = true
            swap.key = "third"
            compare(swap.item.text, "third", "under reduced motion the new detail is there in the same frame")
            compare(pose(swap.shown), { opacity: 1, scale: 1, x: 0, y: 0 })
            compare(swap.leaving.item, null)
            verify(!swap.moving)
        }

        // An inspector's swap that builds the next key's detail ahead builds a
        // copy of the shown one while it rests, and the next key is given
        // that very copy, with motion and without.
        function test_anInspectorGivesTheNextKeyTheDetailItBuiltAhead() {
            const swap = createTemporaryObject(inspectorSwapComponent, container, { buildsNextKeyAhead: true })
            tryVerify(() => swap.leaving.item !== null, 2000, "a copy of the detail is built ahead")
            const copy = swap.leaving.item
            compare(copy.text, "first", "until it is given a key it stands for the shown one")
            verify(!swap.leaving.visible, "out of sight")
            swap.key = "second"
            wait(0)
            MotionClock.advance(0)
            compare(swap.item, copy)
            compare([swap.item.text, swap.leaving.item.text], ["second", "first"])
            MotionClock.advance(VelmoMotion.inspector.duration)
            compare(swap.leaving.item, null, "the old detail is gone")

            VelmoMotion.reduceMotion = true
            tryVerify(() => swap.leaving.item !== null, 2000, "the next copy is built ahead")
            const next = swap.leaving.item
            swap.key = "third"
            compare(swap.item, next, "under reduced motion the copy shows the new key at once")
            compare(swap.item.text, "third")
            compare(swap.leaving.item, null)
        }

        // The content likely to come next is built ahead out of sight while
        // the swap rests, and the change shows that very content.
        function test_aSwapShowsTheUpcomingContentItBuiltAhead() {
            const swap = createTemporaryObject(aheadSwapComponent, container)
            tryVerify(() => swap.leaving.item !== null, 2000, "the upcoming content is built ahead")
            const action = swap.leaving.item
            compare(action.objectName, "action")
            verify(!swap.leaving.visible, "out of sight")
            compare([action.width, action.height], [120, 40], "built at the size it shows at")
            compare(swap.implicitWidth, 30, "the swap keeps the size of what it shows")
            swap.state = "action"
            wait(0)
            MotionClock.advance(0)
            compare(swap.item, action, "with motion the content built ahead enters")
            compare(pose(swap.shown), { opacity: 0, scale: 0.92, x: 0, y: 0 })
            verify(swap.shown.visible)
            MotionClock.advance(VelmoMotion.confirmation.duration)
            compare(pose(swap.shown), { opacity: 1, scale: 1, x: 0, y: 0 })

            VelmoMotion.reduceMotion = true
            tryVerify(() => swap.leaving.item !== null, 2000, "the next upcoming content is built ahead")
            const working = swap.leaving.item
            swap.state = "working"
            compare(swap.item, working, "under reduced motion the content built ahead shows at once")
            compare(pose(swap.shown), { opacity: 1, scale: 1, x: 0, y: 0 })
            verify(swap.shown.visible)
            compare(swap.leaving.item, null, "the old content went")
        }

        // Content named upcoming only while the swap rests, as a page's next
        // step becomes likely once its work is done, is built ahead then.
        function test_aSwapBuildsContentNamedUpcomingWhileItRests() {
            const swap = createTemporaryObject(aheadSwapComponent, container, { upcoming: null })
            wait(0)
            compare(swap.leaving.item, null, "nothing named, nothing built")
            swap.upcoming = swap.actionContent
            tryVerify(() => swap.leaving.item !== null, 2000, "the content named upcoming is built ahead")
            compare(swap.leaving.item.objectName, "action")
            verify(!swap.leaving.visible, "out of sight")
        }

        function test_aSwapThatLosesItsContentFadesItOut() {
            const swap = createTemporaryObject(swapComponent, container, { restScale: 0.94 })
            swap.sourceComponent = null
            wait(0)
            MotionClock.advance(VelmoMotion.confirmation.duration / 2)
            compare(swap.item, null)
            verify(swap.leaving.opacity > 0 && swap.leaving.opacity < 1, "the old content fades out")
            MotionClock.advance(VelmoMotion.confirmation.duration)
            compare(swap.leaving.item, null)
            compare(swap.implicitWidth, 0)
        }

        Component {
            id: copyButtonComponent
            GlassIconButton {
                property bool copied: false
                systemImage: copied ? "checkmark" : "doc.on.doc"
                symbolMotion: VelmoMotion.easeOut(160)
            }
        }
        function test_aCopyButtonsCheckMarkFadesIn() {
            const button = createTemporaryObject(copyButtonComponent, container)
            const symbol = findChild(button, "buttonSymbol")
            button.copied = true
            MotionClock.advance(0)
            compare(symbol.opacity, 0, "\"Copied\" starts unseen")
            MotionClock.advance(140)
            verify(symbol.opacity > 0 && symbol.opacity < 1)
            MotionClock.advance(20)
            compare(symbol.opacity, 1)

            VelmoMotion.reduceMotion = true
            button.copied = false
            compare(symbol.opacity, 1, "under reduced motion the symbol changes at once")
        }

        function test_aStacksRowsComeAndGoOnTheStandardPreset() {
            const stack = createTemporaryObject(stackComponent, container)
            waitForRendering(stack)
            const duration = VelmoMotion.standard.duration
            compare(stack.height, 180)
            stack.rows = [{ id: "a" }, { id: "new" }, { id: "b" }, { id: "c" }]
            stack.forceLayout()
            MotionClock.advance(0)
            const row = findChild(stack, "stackRow-new")
            compare([row.y, row.opacity], [68, 0], "the new row starts unseen, 8 points below its place")
            compare(findChild(stack, "stackRow-b").y, 60, "the row it pushes starts in its old place")
            compare(stack.height, 180, "the stack starts at its old height")
            MotionClock.advance(duration - 20)
            verify(row.y > 60 && row.y < 68, "still rising just before the end")
            verify(stack.height > 180 && stack.height < 240)
            MotionClock.advance(20)
            compare([row.y, row.opacity], [60, 1])
            compare(findChild(stack, "stackRow-b").y, 120)
            compare(stack.height, 240)

            stack.rows = [{ id: "a" }, { id: "b" }, { id: "c" }]
            stack.forceLayout()
            MotionClock.advance(duration / 2)
            verify(row.opacity > 0 && row.opacity < 1, "a removed row fades out")
            verify(stack.height > 180 && stack.height < 240)
            MotionClock.advance(duration)
            compare(stack.height, 180)
            tryVerify(() => findChild(stack, "stackRow-new") === null)
            compare(findChild(stack, "stackRow-b").y, 60)

            VelmoMotion.reduceMotion = true
            stack.rows = [{ id: "a" }, { id: "late" }, { id: "b" }, { id: "c" }]
            stack.forceLayout()
            const late = findChild(stack, "stackRow-late")
            compare([late.y, late.opacity, stack.height], [60, 1, 240], "under reduced motion in the same frame")
            compare(findChild(stack, "stackRow-b").y, 120)
            stack.rows = [{ id: "a" }]
            stack.forceLayout()
            compare(stack.height, 60)
            compare(findChild(stack, "stackRow-b"), null)
        }

        function test_aFadingEmptyStateStaysUntilItHasFadedOut() {
            const empty = createTemporaryObject(emptyStateComponent, container)
            empty.shown = false
            MotionClock.advance(0)
            compare([empty.visible, empty.opacity], [true, 1], "it starts where it stood")
            MotionClock.advance(VelmoMotion.standard.duration - 20)
            verify(empty.visible && empty.opacity > 0 && empty.opacity < 1, "still fading just before the end")
            MotionClock.advance(20)
            compare([empty.visible, empty.opacity], [false, 0])
            empty.shown = true
            MotionClock.advance(0)
            compare([empty.visible, empty.opacity], [false, 0], "it fades in from nothing")
            MotionClock.advance(VelmoMotion.standard.duration)
            compare([empty.visible, empty.opacity], [true, 1])

            VelmoMotion.reduceMotion = true
            empty.shown = false
            compare([empty.visible, empty.opacity], [false, 0], "under reduced motion it goes in the same frame")
        }
    }
}
