import QtQuick
import QtQuick.Layouts
import Velmo

// The bar across the top of the work column: the breadcrumb and the page's
// subtitle, then on the overview the work-mode and review pills, the
// page's own actions, the sync-state button and the refresh control. It
// shows only what the store holds and acts only through it; nothing here
// animates.
Item {
    id: toolbar

    // A Section case: the page on screen.
    property int section: Store.selection
    readonly property bool busy: Store.isWorkspaceBusy || Store.isDiscovering
    readonly property bool overview: WorkbenchToolbarViewModel.showsWorkModePills(section)
    readonly property string reviewTitle: WorkbenchToolbarViewModel.reviewTitle(Store.workspaceIssueCount)

    implicitHeight: 64
    height: 64

    // A translucent fill over the panel colour stands in for the blur.
    Rectangle {
        anchors.fill: parent
        color: AppTheme.panel
    }
    Rectangle {
        anchors.fill: parent
        color: SystemStyle.ultraThinMaterial
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        spacing: 14

        Column {
            Layout.fillWidth: true
            Layout.minimumWidth: 80
            spacing: 3
            Row {
                width: parent.width
                spacing: 7
                ShellLabel {
                    id: firstCrumb
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Workspace")
                    font.weight: Font.DemiBold
                    color: AppTheme.secondaryText
                }
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.right"
                    size: 9
                    color: AppTheme.secondaryText
                }
                ShellLabel {
                    objectName: "toolbarTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - firstCrumb.width - 30)
                    text: WorkbenchToolbarViewModel.title(toolbar.section)
                    font.weight: Font.DemiBold
                }
            }
            // A narrow window wraps the subtitle under itself: the bar
            // has room for a second line.
            ShellLabel {
                objectName: "toolbarSubtitle"
                width: parent.width
                wrapMode: Text.Wrap
                maximumLineCount: 2
                text: WorkbenchToolbarViewModel.subtitle(toolbar.section)
                size: 10.5
                font.weight: Font.Medium
                color: AppTheme.secondaryText
            }
        }

        WorkModePill {
            objectName: "workModePill"
            visible: toolbar.overview
        }
        ToolbarCapsule {
            objectName: "reviewPill"
            visible: toolbar.overview && toolbar.reviewTitle !== ""
            help: qsTr("Open the workspace issues queue")
            onClicked: Store.openIssuesFeed()
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 7
                height: 7
                radius: 3.5
                color: AppTheme.warning
            }
            ShellLabel {
                objectName: "reviewTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: toolbar.reviewTitle
                size: 11
                font.weight: Font.DemiBold
            }
        }

        Repeater {
            model: WorkbenchToolbarViewModel.pageActions(toolbar.section, PageLayoutViewModel.pageWidth)
            delegate: Loader {
                required property var modelData
                objectName: "pageAction-" + modelData.name
                sourceComponent: modelData.labelled ? labelledAction : iconAction
                Component {
                    id: labelledAction
                    GlassButton {
                        prominent: true
                        text: modelData.title
                        symbol: modelData.symbol
                        onClicked: WorkbenchToolbarViewModel.perform(Store, modelData.action)
                    }
                }
                Component {
                    id: iconAction
                    ToolbarButton {
                        systemImage: modelData.symbol
                        help: modelData.title
                        onClicked: WorkbenchToolbarViewModel.perform(Store, modelData.action)
                    }
                }
            }
        }

        SyncStateButton {
            objectName: "syncStateButton"
            busy: toolbar.busy
        }

        Item {
            implicitWidth: 30
            implicitHeight: 30
            ChromaticOrbitLoader {
                objectName: "refreshLoader"
                visible: toolbar.busy
                anchors.centerIn: parent
                size: 18
            }
            ToolbarButton {
                objectName: "refreshButton"
                visible: !toolbar.busy
                systemImage: "arrow.clockwise"
                help: qsTr("Refresh local configurations")
                onClicked: Store.refreshDiscovery()
            }
        }
    }
}
