import QtQuick
import QtTest
import Velmo

// The sheet frame: its own size where the window has room, the window less
// 24 on each side where it has not (a sheet of its own height then lays
// its body out at the frame's height, so that its header and footer stay
// and the body scrolls between them), and a body built afresh for every
// presentation.
Item {
    id: container
    width: 1200
    height: 760

    Item {
        id: smallWindow
        width: 960
        height: 640
    }

    Component {
        id: sheetComponent
        SheetFrame {
            id: frame
            property int bodiesBuilt: 0
            property real bodyHeight: 300
            body: Item {
                property int marker: 0
                implicitHeight: frame.bodyHeight
                Component.onCompleted: frame.bodiesBuilt++
            }
        }
    }

    TestCase {
        name: "SheetFrame"
        when: windowShown

        function present(properties) {
            const sheet = createTemporaryObject(sheetComponent, container, properties)
            verify(sheet)
            sheet.open()
            tryCompare(sheet, "opened", true)
            return sheet
        }

        function test_theSizeOfTheSheetOrOfTheWindowLessItsMargins_data() {
            return [
                { tag: "a preview in the default window", width: 820, height: 680, small: false,
                  expectedWidth: 820, expectedHeight: 680, scrolls: false },
                { tag: "a preview at 960 × 640", width: 820, height: 680, small: true,
                  expectedWidth: 820, expectedHeight: 592, scrolls: false },
                { tag: "the prompt editor at 960 × 640", width: 720, height: 760, small: true,
                  expectedWidth: 720, expectedHeight: 592, scrolls: false },
                { tag: "the instructions review at 960 × 640", width: 860, height: 540, small: true,
                  expectedWidth: 860, expectedHeight: 540, scrolls: false },
                { tag: "as tall as its body", width: 480, height: 0, small: false,
                  expectedWidth: 480, expectedHeight: 340, scrolls: false },
                { tag: "as tall as a body longer than the window", width: 480, height: 0, bodyHeight: 700, small: true,
                  expectedWidth: 480, expectedHeight: 592, scrolls: true },
            ]
        }
        function test_theSizeOfTheSheetOrOfTheWindowLessItsMargins(data) {
            // A body that fills the sheet's own height.
            const properties = { sheetWidth: data.width, sheetHeight: data.height,
                                 bodyHeight: data.bodyHeight ?? (data.height > 0 ? data.height - 40 : 300) }
            if (data.small) properties.parent = smallWindow
            const sheet = present(properties)
            compare(sheet.width, data.expectedWidth)
            compare(sheet.height, data.expectedHeight)
            const scroller = sheet.contentItem
            compare(scroller.objectName, "sheetScroller")
            compare(scroller.interactive, data.scrolls)
            if (data.height > 0)
                compare(sheet.bodyItem.height, scroller.height, "the body is laid out at the frame's height")
            // Centred in what it is shown over.
            const area = data.small ? smallWindow : container
            compare(sheet.x, (area.width - data.expectedWidth) / 2)
        }

        function test_everyPresentationBuildsItsBodyAfresh() {
            const sheet = createTemporaryObject(sheetComponent, container, { sheetWidth: 480 })
            compare(sheet.bodiesBuilt, 0, "nothing is built before the sheet opens")
            compare(sheet.bodyItem, null)
            sheet.open()
            tryCompare(sheet, "opened", true)
            compare(sheet.bodiesBuilt, 1)
            sheet.bodyItem.marker = 7
            sheet.close()
            tryCompare(sheet, "visible", false)
            compare(sheet.bodyItem, null, "the body goes with the sheet")
            sheet.open()
            tryCompare(sheet, "opened", true)
            compare(sheet.bodiesBuilt, 2)
            compare(sheet.bodyItem.marker, 0, "a new body, not the one that was changed")
        }

        // Nothing fades in with reduced motion (as these tests run), so a
        // body meant for the background comes with the frame all the same.
        function test_withReducedMotionABackgroundBodyComesWithTheFrame() {
            verify(VelmoMotion.reduceMotion)
            const sheet = createTemporaryObject(sheetComponent, container, { buildsBodyInBackground: true })
            sheet.open()
            compare(sheet.bodiesBuilt, 1)
            verify(sheet.bodyItem)
        }
    }
}
