import QtQuick
import QtTest
import Velmo

// The shown page's layout follows the store: the window's minimum width
// grows while a page shows its inspector and shrinks back when it hides.
TestCase {
    name: "PageLayout"

    function init() {
        fixture.reset()
    }

    function test_theWindowMinimumFollowsThePageAndItsInspector() {
        compare(PageLayoutViewModel.windowMinimumWidth, 960, "the overview")
        Store.selection = Section.Servers
        Store.showInspector = true
        compare(PageLayoutViewModel.windowMinimumWidth, 1164)
        compare(PageLayoutViewModel.listMinimumWidth, 620)
        compare(PageLayoutViewModel.inspectorIdealWidth, 340)
        verify(PageLayoutViewModel.showsInspector)
        Store.showInspector = false
        compare(PageLayoutViewModel.windowMinimumWidth, 960)
        verify(!PageLayoutViewModel.showsInspector)
        Store.selection = Section.Secrets
        compare(PageLayoutViewModel.windowMinimumWidth, 1068, "the keys page always shows its inspector")
    }
}
