import QtQuick
import QtQuick.Layouts
import Velmo

// The clients page: the client applications found on this computer, each
// with its presented state and next step, and the selected one in the
// inspector. The selection is kept by name, here, and starts over with
// each new page.
Item {
    id: page

    objectName: "page-" + SidebarViewModel.sectionTitle(Section.Clients)

    ClientsViewModel {
        id: clients
        objectName: "clientsViewModel"
        store: Store
    }
    // Its own panes, also while built ahead, before its section is chosen.
    PageLayout {
        id: layout
        window: PageLayoutViewModel
        section: Section.Clients
    }

    InspectorSplitView {
        id: split
        anchors.fill: parent
        inspectorShown: layout.showsInspector
        inspectorOverlaid: layout.inspectorOverlaid
        listMinimumWidth: layout.listMinimumWidth
        inspectorMinimumWidth: layout.inspectorMinimumWidth
        inspectorIdealWidth: layout.inspectorIdealWidth
        inspectorMaximumWidth: layout.inspectorMaximumWidth

        list: ListScaffold {
            id: scaffold
            controls: [
                Text {
                    objectName: "clientCount"
                    text: clients.countText
                    textFormat: Text.PlainText
                    font.pointSize: VelmoMetrics.points(12)
                    color: AppTheme.secondaryText
                },
                Item { Layout.fillWidth: true },
                Row {
                    spacing: 5
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "lock.fill"
                        size: 11
                        color: AppTheme.secondaryText
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Local config files only")
                        font.pointSize: VelmoMetrics.points(12)
                        color: AppTheme.secondaryText
                    }
                }
            ]

            GlassList {
                objectName: "clientList"
                width: parent.width
                // Until the last row has gone.
                visible: clientRows.height > 0

                // Rows keep their client by name, as the selection does
                // (discovery gives the records fresh ids on every run): a
                // change of a client's values updates its row in place, and
                // only a client that comes or goes moves the list.
                RowStack {
                    id: clientRows
                    objectName: "clientRows"
                    width: parent.width
                    keyField: "name"
                    rows: clients.rows
                    delegate: Column {
                        required property var row
                        required property int index
                        readonly property alias clientRow: clientRow
                        width: ListView.view.width

                        ClientRow {
                            id: clientRow
                            width: parent.width
                            client: parent.row
                            feedback: clients.feedbackFor(parent.row.name)
                            keyboardFocused: listKeys.focused
                            onSelectRequested: clients.selectedClientName = parent.row.name
                        }
                        Rectangle {
                            visible: index < clientRows.count - 1
                            x: 64
                            width: parent.width - 64
                            height: 1
                            color: AppTheme.hairline
                        }
                    }
                }
            }
            ListKeyboard {
                id: listKeys
                objectName: "clientListKeyboard"
                count: clients.rows.length
                currentIndex: clients.rows.findIndex(row => row.selected)
                view: scaffold
                rowAt: index => clientRows.itemAtIndex(index)
                pageRows: Math.max(1, Math.floor(scaffold.height / 62))
                accessibleName: qsTr("Clients")
                onSelectRequested: index => clients.selectedClientName = clients.rows[index].name
                onActivated: index => clientRows.itemAtIndex(index).clientRow.runAction()
            }
        }

        inspector: ClientInspector {
            client: clients.inspector
        }
    }

    DiscoveryLoadingView {
        objectName: "clientsDiscovering"
        anchors.centerIn: parent
        message: qsTr("Discovering installed clients…")
        visible: opacity > 0
        opacity: clients.showsDiscoveryOverlay ? 1 : 0
        Behavior on opacity { enabled: !VelmoMotion.reduceMotion; StandardAnimation {} }
    }
}
