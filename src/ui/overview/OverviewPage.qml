import QtQuick
import QtQuick.Controls.Basic as Basic
import Velmo

// The overview section: the dashboard, or the search results while the
// window's search text holds anything but white space. Each time the page
// comes into view it asks for a fresh savings estimate and the newest
// routed calls. The end of the content can scroll 92 points clear of the
// bottom, above the command bar.
Basic.ScrollView {
    id: page

    property int launchPhase: 4

    objectName: "page-Overview"
    contentWidth: availableWidth
    contentHeight: (page.overview.searching ? searchResults.implicitHeight : dashboard.implicitHeight) + 92

    readonly property OverviewViewModel overview: OverviewViewModel {
        store: Store
    }
    Component.onCompleted: overview.appear()

    OverviewDashboard {
        id: dashboard
        objectName: "overviewDashboard"
        visible: !page.overview.searching
        overview: page.overview
        width: Math.min(page.availableWidth, 1280)
        launchPhase: page.launchPhase
    }
    OverviewSearchResults {
        id: searchResults
        objectName: "overviewSearchResults"
        visible: page.overview.searching
        overview: page.overview
        width: Math.min(page.availableWidth, 900)
    }
}
