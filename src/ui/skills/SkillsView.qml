import QtQuick
import Velmo

// The skills page: the installed library or the marketplace catalog beside
// the inspector of the chosen skill. The page's own state (mode, search,
// ranked catalog) lives in its view model and starts over whenever the
// page is made; everything else is the store's.
Item {
    id: page

    objectName: "page-Skills"

    SkillsViewModel {
        id: viewModel
        objectName: "skillsModel"
        store: Store
    }
    readonly property bool browsing: viewModel.mode === SkillsViewModel.Browse

    InspectorSplitView {
        objectName: "skillsSplit"
        anchors.fill: parent
        inspectorShown: PageLayoutViewModel.showsInspector
        inspectorOverlaid: PageLayoutViewModel.inspectorOverlaid
        listMinimumWidth: PageLayoutViewModel.listMinimumWidth
        inspectorMinimumWidth: PageLayoutViewModel.inspectorMinimumWidth
        inspectorIdealWidth: PageLayoutViewModel.inspectorIdealWidth
        inspectorMaximumWidth: PageLayoutViewModel.inspectorMaximumWidth
        list: page.browsing ? browseList : installedList
        inspector: page.browsing ? marketplaceInspector : installedInspector
    }

    Component {
        id: installedList
        SkillsInstalledList {
            skillsModel: viewModel
        }
    }
    Component {
        id: browseList
        SkillsBrowseList {
            skillsModel: viewModel
        }
    }
    Component {
        id: installedInspector
        InstalledSkillInspector {}
    }
    Component {
        id: marketplaceInspector
        SkillMarketplaceInspector {
            skill: viewModel.selectedMarketplaceSkill
            librarySize: viewModel.librarySize
        }
    }
}
