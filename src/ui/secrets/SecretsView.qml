import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Velmo

// The API Keys page: the keys under the search text and the page's filter
// beside the inspector of the selected key, which always shows here.
InspectorSplitView {
    id: secretsPage

    objectName: "page-API Keys"
    inspectorShown: PageLayoutViewModel.showsInspector
    inspectorOverlaid: PageLayoutViewModel.inspectorOverlaid
    listMinimumWidth: PageLayoutViewModel.listMinimumWidth
    inspectorMinimumWidth: PageLayoutViewModel.inspectorMinimumWidth
    inspectorIdealWidth: PageLayoutViewModel.inspectorIdealWidth
    inspectorMaximumWidth: PageLayoutViewModel.inspectorMaximumWidth

    SecretsPageViewModel {
        id: logic
        store: Store
    }

    readonly property string selectedID: Store.selectedSecret ? Store.selectedSecret.id : ""

    // The page's own frame of a list page (controls on top, the list
    // scrolling below, its last row clear of the command bar and the
    // toasts), with a list view that makes only the rows on screen.
    list: Item {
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
                objectName: "keyFilter"
                Layout.preferredWidth: 240
                options: logic.filterOptions
                selection: logic.keyFilter
                Accessible.name: qsTr("Key filter")
                onActivated: option => logic.keyFilter = option
            }
            Item { Layout.fillWidth: true }
            Row {
                spacing: 5
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "lock.fill"
                    size: 10
                    color: AppTheme.tertiaryText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Stored in the system keyring")
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: AppTheme.tertiaryText
                }
            }
        }

        ListView {
            id: keyList
            objectName: "secretList"

            readonly property real rowWidth: width - leftMargin - rightMargin
            readonly property real rowHeight: 62
            ListBottomClearance {
                id: bottomClearance
                flickable: keyList
            }
            // The rows and their card fade in together when the first key
            // shows.
            property real rowsOpacity: count > 0 ? 1 : 0
            Behavior on rowsOpacity {
                enabled: !VelmoMotion.reduceMotion
                StandardAnimation {}
            }

            anchors.top: controls.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            topMargin: 4
            leftMargin: 20
            rightMargin: 20
            bottomMargin: bottomClearance.value
            // The hairline between two rows.
            spacing: 1
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AsNeeded }
            model: logic.keys
            add: RowEntrance {}
            remove: RowExit {}
            displaced: RowDisplacement {}

            header: Column {
                width: keyList.rowWidth
                HintBanner {
                    width: parent.width
                    hintID: "secrets"
                    symbol: "key.fill"
                    text: qsTr("Key values live only in the system keyring. Config files get references. Attach a key to servers or project .env files, and rotation syncs everywhere.")
                }
                Item {
                    width: 1
                    height: 10
                }
            }

            // The glass card behind the rows. Its edge is painted into an
            // image of its size whenever that changes, so a long list gets
            // only the stretch around the view, a little taller than the
            // view so that its ends stay out of sight until the list's own
            // ends scroll in, and of one height while the rows come and go.
            SoftPanel {
                readonly property real rowsHeight: Math.max(0, keyList.count * (keyList.rowHeight + keyList.spacing) - keyList.spacing)
                readonly property real overhang: 48

                objectName: "secretListCard"
                // Under the rows, which the list lays out on its content.
                parent: keyList.contentItem
                z: 0
                y: Math.max(0, Math.min(keyList.contentY - overhang, rowsHeight - height))
                width: keyList.rowWidth
                height: Math.min(rowsHeight, keyList.height + 2 * overhang)
                visible: keyList.count > 0
                opacity: keyList.rowsOpacity
                cornerRadius: 16
                selected: false
            }

            ListKeyboard {
                id: keyListKeys
                objectName: "secretListKeyboard"
                count: keyList.count
                // Read again as the rows come and go or the selection moves.
                currentIndex: keyList.count, logic.keys.indexOf(secretsPage.selectedID)
                view: keyList
                pageRows: Math.max(1, Math.floor(keyList.height / keyList.rowHeight))
                accessibleName: qsTr("API keys")
                onSelectRequested: index => Store.selectedSecretID = logic.keys.idAt(index)
                onActivated: index => {
                    Store.selectedSecretID = logic.keys.idAt(index)
                    Store.beginEditingSecret(logic.keys.idAt(index))
                }
            }

            delegate: SecretRow {
                required property int index

                width: keyList.rowWidth
                height: keyList.rowHeight
                opacity: keyList.rowsOpacity
                pageLogic: logic
                isSelected: secretID === secretsPage.selectedID
                onSelectRequested: Store.selectedSecretID = secretID
                keyboardFocused: keyListKeys.focused

                Rectangle {
                    objectName: "secretDivider"
                    visible: index > 0
                    x: 64
                    y: -keyList.spacing
                    width: parent.width - 64
                    height: keyList.spacing
                    color: AppTheme.hairline
                }
            }

            footer: EmptyState {
                objectName: "secretsEmptyState"
                width: keyList.rowWidth
                // The empty state and the rows replace each other with a
                // fade.
                fades: true
                shown: keyList.count === 0
                height: visible ? implicitHeight : 0
                symbol: "key.radiowaves.forward.fill"
                title: logic.emptyStateTitle
                detail: qsTr("Add a provider key once, then scope it to a client or keep it global.")
                detailWidth: 360

                GlassButton {
                    objectName: "emptyStateAddKey"
                    prominent: true
                    text: qsTr("Add Key")
                    onClicked: Store.beginAddingSecret()
                }
            }
        }
    }

    inspector: SecretInspector {
        secretID: secretsPage.selectedID
    }
}
