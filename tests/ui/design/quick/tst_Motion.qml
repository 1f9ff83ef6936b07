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
    
        function test_aSwapFadesAndScalesTheOldContentOutAndTheNewIn_data() {
            return [
                { tag: "a server row's trailing content", restScale: 0.92, motion: VelmoMotion.confirmation },
                { tag: "a client row's trailing part", restScale: 0.94, motion: VelmoMotion.standard },
            ]
        }
        function test_aSwapFadesAndScalesTheOldContentOutAndTheNewIn(data) {
            const swap = createTemporaryObject(swapComponent, container,
                                               { restScale: data.restScale, motion: data.motion })
            compare(swap.item.objectName, "working")
            const old = swap.shown
            swap.state = "action"
            wait(0) // the swap waits for the last value of one change
            MotionClock.advance(0)
            compare(swap.item.objectName, "action")
            const fresh = swap.shown
            compare(fresh.opacity, 0, "the new content starts unseen")
            compare(fresh.scale, data.restScale)
            compare(old.opacity, 1, "the old content starts in place")
            compare(old.scale, 1)
            MotionClock.advance(data.motion.duration - 20)
            verify(fresh.opacity > 0 && fresh.opacity < 1, "still moving just before the end")
            MotionClock.advance(20)
            compare(fresh.opacity, 1)
            compare(fresh.scale, 1)
            compare(old.item, null, "the old content is gone")
            compare(swap.implicitWidth, 80)

            VelmoMotion.reduceMotion = true
            swap.state = "working"
            compare(swap.item.objectName, "working", "under reduced motion the swap is at once")
            compare(swap.shown.opacity, 1)
            compare(swap.shown.scale, 1)
        }
    }
}
