import QtQuick
import QtTest
import Velmo

// The split view: the panes at their widths, the divider dragged within
// both minimums, and the inspector built afresh each time it shows.
Item {
    id: container
    width: 1200
    height: 500

    Component {
        id: splitComponent
        InspectorSplitView {
            id: split
            property int inspectorsBuilt: 0
            anchors.fill: parent
            listMinimumWidth: 620
            inspectorMinimumWidth: 318
            inspectorIdealWidth: 340
            inspectorMaximumWidth: 390
            list: Rectangle { color: "steelblue" }
            inspector: Rectangle {
                property int marker: 0
                color: "khaki"
                Component.onCompleted: split.inspectorsBuilt++
            }
        }
    }

    TestCase {
        name: "InspectorSplitView"
        when: windowShown

        function test_theDividerMovesWithinBothMinimums() {
            const split = createTemporaryObject(splitComponent, container)
            const list = findChild(split, "listPane")
            const inspector = findChild(split, "inspectorPane")
            compare(inspector.width, 340)
            compare(list.width, 1200 - 1 - 340)
            compare(split.minimumWidth, 620 + 1 + 318)

            const handle = findChild(split, "splitDividerHandle")
            mouseDrag(handle, handle.width / 2, 10, -20, 0)
            compare(inspector.width, 360)
            mouseDrag(handle, handle.width / 2, 10, -400, 0)
            compare(inspector.width, 390, "no wider than its maximum")
            mouseDrag(handle, handle.width / 2, 10, 300, 0)
            compare(inspector.width, 318, "no narrower than its minimum")
            compare(inspector.x + inspector.width, 1200)
        }

        function test_hidingTheInspectorGivesTheListAllAndShowingItBuildsItAfresh() {
            const split = createTemporaryObject(splitComponent, container)
            const inspector = findChild(split, "inspectorPane")
            inspector.item.marker = 3
            split.inspectorShown = false
            compare(findChild(split, "listPane").width, 1200)
            verify(!findChild(split, "splitDivider").visible)
            compare(inspector.item, null)
            split.inspectorShown = true
            compare(split.inspectorsBuilt, 2)
            compare(inspector.item.marker, 0)
        }
    }
}
