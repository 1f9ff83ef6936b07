import QtQuick
import QtQuick.Controls.Basic as Basic
import Velmo

// The servers page: the readiness filter and the count over the rows the
// filter and the search leave, the selected server's inspector beside
// them, and over both the scan's loader or the empty store's placeholder.
Item {
    id: page

    ServersViewModel {
        id: pageModel
        store: Store
    }
    // Its own panes, also while the next page builds.
    PageLayout {
        id: layout
        window: PageLayoutViewModel
        section: Section.Servers
    }

    InspectorSplitView {
        id: split
        anchors.fill: parent
        listMinimumWidth: layout.listMinimumWidth
        inspectorMinimumWidth: layout.inspectorMinimumWidth
        inspectorIdealWidth: layout.inspectorIdealWidth
        inspectorMaximumWidth: layout.inspectorMaximumWidth
        // A toggled inspector shows while the store says so, over the list
        // when it has no room beside it.
        inspectorShown: Store.showInspector === true
        inspectorOverlaid: layout.inspectorOverlaid
        list: listPane
        // Its own empty state stays beneath the page's placeholder.
        inspector: ServerInspectorView {}
    }

    Component {
        id: listPane
        Item {
            Row {
                id: controls
                objectName: "serversControls"
                x: 20
                width: parent.width - 40
                height: 46
                GlassSegmented {
                    objectName: "readinessFilter"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 410
                    options: [0, 1, 2]
                    label: option => pageModel.filterOptions[option]
                    selection: pageModel.filter
                    onActivated: option => pageModel.filter = option
                    Accessible.name: qsTr("Readiness filter")
                }
                Item {
                    width: parent.width - 410 - countText.width
                    height: 1
                }
                Text {
                    id: countText
                    objectName: "serverCount"
                    anchors.verticalCenter: parent.verticalCenter
                    text: pageModel.countText
                    textFormat: Text.PlainText
                    font.pointSize: VelmoMetrics.points(11.5)
                    font.weight: Font.Medium
                    color: AppTheme.tertiaryText
                }
            }
            ListView {
                id: list
                objectName: "serverList"
                anchors.top: controls.bottom
                anchors.topMargin: 4
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                leftMargin: 20
                rightMargin: 20
                bottomMargin: bottomClearance.value
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: pageModel.servers
                // A row scrolled out is kept for the next one scrolled in:
                // only its bound values change.
                reuseItems: true
                // Nothing draws the view's own highlight: following the
                // current row it would only draw frames.
                highlightFollowsCurrentItem: false
                ListBottomClearance {
                    id: bottomClearance
                    flickable: list
                }
                opacity: count > 0 ? 1 : 0
                visible: opacity > 0
                Behavior on opacity {
                    enabled: !VelmoMotion.reduceMotion
                    StandardAnimation {}
                }
                Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AsNeeded }
                // A server that comes or goes fades in or out in its place,
                // and the rows around it move on the same preset.
                add: RowEntrance {}
                remove: RowExit {}
                displaced: RowDisplacement {}
                delegate: ServerRow {
                    required property int index
                    width: ListView.view.width - 40
                    page: pageModel
                    keyboardFocused: listKeys.focused
                    // A row that faded out on its way to the pool comes back
                    // seen, also where no entrance brings it in.
                    ListView.onReused: opacity = 1
                    Rectangle {
                        visible: index < list.count - 1
                        x: 64
                        anchors.bottom: parent.bottom
                        width: parent.width - 64
                        height: 1
                        color: AppTheme.hairline
                    }
                }
            }
            ListKeyboard {
                id: listKeys
                objectName: "serverListKeyboard"
                count: list.count
                currentIndex: pageModel.selectedIndex
                view: list
                pageRows: Math.max(1, Math.floor(list.height / 64))
                accessibleName: qsTr("MCP servers")
                onSelectRequested: index => pageModel.selectAt(index)
                onActivated: index => list.itemAtIndex(index).activate()
            }
            Column {
                objectName: "emptyFilteredState"
                anchors.top: controls.bottom
                width: parent.width
                height: Math.max(320, implicitHeight)
                topPadding: Math.max(0, (320 - emptyContent.implicitHeight) / 2)
                // The page's placeholder and loader lie over the panes and
                // leave this state beneath them.
                opacity: list.count > 0 ? 0 : 1
                visible: opacity > 0
                Behavior on opacity {
                    enabled: !VelmoMotion.reduceMotion
                    StandardAnimation {}
                }
                Column {
                    id: emptyContent
                    width: parent.width
                    spacing: 8
                    SymbolIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "line.3.horizontal.decrease.circle"
                        size: 26
                        color: AppTheme.tertiaryText
                    }
                    Text {
                        objectName: "emptyFilteredTitle"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: pageModel.emptyTitle
                        textFormat: Text.PlainText
                        font.pointSize: VelmoMetrics.points(13)
                        font.weight: Font.DemiBold
                        color: AppTheme.primaryText
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: qsTr("Change the filter or clear search to see more.")
                        textFormat: Text.PlainText
                        font.pointSize: VelmoMetrics.points(11)
                        color: AppTheme.secondaryText
                    }
                }
            }
        }
    }

    Item {
        id: overlay
        anchors.fill: parent

        DiscoveryLoadingView {
            objectName: "discoveryLoading"
            anchors.centerIn: parent
            message: qsTr("Reading MCP configurations and global packages…")
            opacity: pageModel.overlay === "loading" ? 1 : 0
            visible: opacity > 0
            Behavior on opacity {
                enabled: !VelmoMotion.reduceMotion
                StandardAnimation {}
            }
        }
        // On a card of its own: it lies over both panes and their divider.
        Rectangle {
            objectName: "noServersPlaceholder"
            anchors.centerIn: parent
            width: placeholder.width + 48
            height: placeholder.implicitHeight + 48
            radius: 16
            color: AppTheme.canvas
            border.width: 1
            border.color: AppTheme.border
            opacity: pageModel.overlay === "noServers" ? 1 : 0
            visible: opacity > 0
            Behavior on opacity {
                enabled: !VelmoMotion.reduceMotion
                StandardAnimation {}
            }
            Accessible.role: Accessible.StaticText
            Accessible.name: placeholderTitle.text

            Column {
                id: placeholder
                anchors.centerIn: parent
                width: Math.min(overlay.width - 96, 360)
                spacing: 8

                SymbolIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "server.rack"
                    size: 34
                    color: AppTheme.secondaryText
                }
                Text {
                    id: placeholderTitle
                    objectName: "noServersTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("No MCP servers found")
                    textFormat: Text.PlainText
                    font.pointSize: VelmoMetrics.points(17)
                    font.weight: Font.DemiBold
                    color: AppTheme.primaryText
                }
                Text {
                    objectName: "noServersDetail"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("Add an MCP server or configure one in a supported MCP client, then refresh.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pointSize: VelmoMetrics.points(12)
                    color: AppTheme.secondaryText
                }
            }
        }
    }
}
