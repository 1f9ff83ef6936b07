import QtQuick
import QtQuick.Layouts
import Velmo

// The activity section: the current workspace issues, the configuration
// history and the routed-call log, chosen by a segmented control bound to
// the store's feed. The routed calls are this page's own: they load when the
// page comes on screen and again whenever the feed turns to them.
Item {
    id: page

    objectName: "page-Activity"

    readonly property ActivityViewModel activity: ActivityViewModel {
        store: Store
    }
    readonly property int feed: Store.activityFeed
    readonly property var feeds: [ActivityFeed.Issues, ActivityFeed.Configuration, ActivityFeed.RoutedCalls]
    readonly property var feedTitles: ["Issues", "Configuration", "Routed calls"]

    Component.onCompleted: activity.appear()

    // The feed on screen: the store's feed once its list is built, and the
    // one before it until then.
    property int displayedFeed: -1

    // A feed's list, built the first time its feed shows and kept after: the
    // page opens with the rows of one feed, and a turn back to a feed shown
    // before builds nothing again. The first feed the page shows is built at
    // once; a later one in the background, a little each frame, while the
    // feed before it stays on screen, so a turn never stalls the window.
    component FeedPane: Loader {
        required property int shownFeed
        readonly property bool shown: page.feed === shownFeed
        readonly property bool ready: status === Loader.Ready

        anchors.fill: parent
        visible: page.displayedFeed === shownFeed
        active: false
        onShownChanged: {
            if (!shown) return
            asynchronous = page.displayedFeed !== -1
            active = true
            if (ready) page.displayedFeed = shownFeed
        }
        onReadyChanged: if (ready && shown) page.displayedFeed = shownFeed
        Component.onCompleted: active = shown
    }

    RowLayout {
        id: controls
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        height: Math.max(46, implicitHeight)
        spacing: 10

        GlassSegmented {
            objectName: "activityFeedPicker"
            Layout.preferredWidth: 360
            options: page.feeds
            label: function (option) { return page.feedTitles[page.feeds.indexOf(option)] }
            selection: page.feed
            Accessible.name: qsTr("Activity feed")
            onActivated: option => Store.activityFeed = option
        }
        Item { Layout.fillWidth: true }
        OverviewText {
            objectName: "activityFeedCount"
            text: page.activity.feedCountText
            size: 11.5
            font.weight: Font.Medium
            color: AppTheme.tertiaryText
        }
        Row {
            spacing: 4
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "lock.fill"
                size: 11
                color: AppTheme.tertiaryText
            }
            OverviewText {
                objectName: "activityScopeLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: page.activity.scopeLabel
                size: 11
                font.weight: Font.Medium
                color: AppTheme.tertiaryText
            }
        }
    }

    Item {
        anchors.top: controls.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        FeedPane {
            shownFeed: ActivityFeed.Issues
            sourceComponent: ActivityFeedList {
                objectName: "issuesFeed"
                model: Store.issueModel
                Accessible.name: qsTr("Workspace issues")
                onRowActivated: row => Store.openWorkspaceIssue(row.model.id)
                delegate: Column {
                    id: issueCell
                    required property var model
                    required property int index
                    width: ListView.view.rowWidth
                    WorkspaceIssueRow {
                        objectName: "workspaceIssueRow"
                        width: parent.width
                        issue: issueCell.model
                        keyboardCurrent: issueCell.ListView.view.keyboard.focused
                            && issueCell.index === issueCell.ListView.view.keyboard.currentIndex
                        onActionPressed: Store.openWorkspaceIssue(issueCell.model.id)
                    }
                    FeedDivider { shown: issueCell.index < issueCell.ListView.view.count - 1 }
                }
            }
        }
        EmptyState {
            fades: true
            minimumHeight: 300
            symbolGap: 8
            titleGap: 8
            titleSize: 13.5
            detailSize: 11.5
            detailWidth: 420
            maximumDetailLines: 4
            objectName: "issuesEmptyState"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            y: 4
            // It fades as the feed's rows come or go; a turn to another
            // feed takes it away with that feed.
            shown: Store.workspaceIssueCount === 0
            visible: page.displayedFeed === ActivityFeed.Issues && opacity > 0
            symbol: "checkmark.circle.fill"
            symbolColor: AppTheme.healthy
            title: qsTr("No workspace issues")
            detail: qsTr("MCP servers are healthy, client configurations are current, and discovery completed without warnings.")
        }

        FeedPane {
            shownFeed: ActivityFeed.Configuration
            sourceComponent: ActivityFeedList {
                objectName: "configurationFeed"
                model: Store.activityModel
                panelWhenEmpty: true
                Accessible.name: qsTr("Configuration activity")
                delegate: Column {
                    id: eventCell
                    required property var model
                    required property int index
                    width: ListView.view.rowWidth
                    ActivityRow {
                        objectName: "activityRow"
                        width: parent.width
                        event: eventCell.model
                        keyboardCurrent: eventCell.ListView.view.keyboard.focused
                            && eventCell.index === eventCell.ListView.view.keyboard.currentIndex
                    }
                    FeedDivider { shown: eventCell.index < eventCell.ListView.view.count - 1 }
                }
            }
        }

        FeedPane {
            shownFeed: ActivityFeed.RoutedCalls
            sourceComponent: ActivityFeedList {
                objectName: "routedFeed"
                model: page.activity.routedCalls
                Accessible.name: qsTr("Routed calls")
                delegate: Column {
                    id: callCell
                    required property var model
                    required property int index
                    width: ListView.view.rowWidth
                    RoutedCallRow {
                        objectName: "routedCallRow"
                        width: parent.width
                        call: callCell.model
                        keyboardCurrent: callCell.ListView.view.keyboard.focused
                            && callCell.index === callCell.ListView.view.keyboard.currentIndex
                    }
                    FeedDivider { shown: callCell.index < callCell.ListView.view.count - 1 }
                }
            }
        }
        EmptyState {
            fades: true
            minimumHeight: 300
            symbolGap: 8
            titleGap: 8
            maximumDetailLines: 4
            objectName: "routedEmptyState"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            y: 4
            shown: page.activity.routedCallCount === 0
            visible: page.displayedFeed === ActivityFeed.RoutedCalls && opacity > 0
            symbol: "point.3.connected.trianglepath.dotted"
            symbolSize: 26
            symbolColor: AppTheme.tertiaryText
            title: qsTr("No routed calls yet")
            titleSize: 13
            detail: page.activity.routedEmptyBody
            detailSize: 11
            detailWidth: 380
        }
    }
}
