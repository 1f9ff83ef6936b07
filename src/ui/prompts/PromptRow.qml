import QtQuick
import QtQuick.Layouts
import Velmo

// One prompt of the list: its symbol, name and metadata line, the copy
// button (which says "Copied" for a moment once the clipboard took the
// text) and the actions menu; a context menu with every action.
Item {
    id: row

    required property var model
    required property string name
    required property string summary
    required property string body
    required property var tags
    required property var availableClients
    required property var variants
    required property bool favorite
    required property bool enabled
    property bool lastRow: false
    property string selectedID

    // The role "id" cannot be a property of its own.
    readonly property string promptID: model.id
    readonly property bool isSelected: selectedID === promptID
    readonly property bool offersFill: PromptsViewModel.offersFill(body, variants ? variants.length : 0)
    property bool copied: false
    // The list has the keyboard's focus (ListKeyboard): the selected row
    // shows the ring.
    property bool keyboardFocused: false

    objectName: "promptRow-" + name
    implicitHeight: 70
    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.selected: isSelected
    Accessible.onPressAction: row.select()

    function select() { Store.selectedPromptID = promptID }
    function copyTemplate() {
        select()
        return Store.copyPromptText(body, promptID, "", false)
    }
    // The row's primary action, from its copy button or from Return on the
    // list: the template copied, and the button shows it for a moment.
    function copy() {
        if (!copyTemplate()) return
        copied = true
        copiedTimer.restart()
    }

    RowSelectionBackground {
        anchors.fill: parent
        selected: row.isSelected
        hovering: pointer.containsMouse
    }
    FocusRing {
        shown: row.isSelected && row.keyboardFocused
        controlRadius: 10
    }
    MouseArea {
        id: pointer
        objectName: "promptRowArea"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        // A right click only opens the menu: its items choose for
        // themselves whether the prompt becomes the selected one, and
        // "Remove" leaves the selection where it was.
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton)
                contextMenu.popup()
            else
                row.select()
        }
    }
    Timer {
        id: copiedTimer
        interval: 1200
        onTriggered: row.copied = false
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 12

        RowIcon {
            symbol: PromptsViewModel.rowSymbol(row.favorite)
            active: row.enabled
            size: 38
        }
        Column {
            Layout.fillWidth: true
            spacing: 2
            LineText {
                width: parent.width
                text: row.name
                font.pointSize: VelmoMetrics.points(13.5)
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
            }
            // The summary gives way to the metadata, which stays whole.
            Item {
                objectName: "promptSubtitle"
                readonly property string text: PromptsViewModel.subtitle(row.summary, row.body, row.availableClients, row.tags)
                width: parent.width
                height: metadataText.implicitHeight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                LineText {
                    id: summaryText
                    visible: row.summary !== ""
                    width: Math.max(0, Math.min(implicitWidth, parent.width - metadataText.implicitWidth))
                    text: row.summary
                    font.pointSize: VelmoMetrics.points(11.3)
                    color: AppTheme.secondaryText
                    Accessible.ignored: true
                }
                LineText {
                    id: metadataText
                    x: summaryText.visible ? summaryText.width : 0
                    width: Math.min(implicitWidth, parent.width - x)
                    text: (row.summary !== "" ? " \u00B7 " : "")
                          + PromptsViewModel.metadataLine(row.body, row.availableClients, row.tags)
                    font.pointSize: VelmoMetrics.points(11.3)
                    color: AppTheme.secondaryText
                    Accessible.ignored: true
                }
            }
        }
        Item { Layout.minimumWidth: 8 }
        GlassIconButton {
            objectName: "copyPrompt"
            prominent: true
            compact: true
            systemImage: row.copied ? "checkmark" : "doc.on.doc"
            symbolMotion: VelmoMotion.easeOut(160)
            help: row.copied ? qsTr("Copied") : qsTr("Copy prompt template")
            focusPolicy: Qt.NoFocus
            Accessible.name: row.copied ? qsTr("Copied %1").arg(row.name) : qsTr("Copy %1").arg(row.name)
            onClicked: row.copy()
        }
        GlassIconButton {
            id: actionsButton
            objectName: "promptActions"
            compact: true
            systemImage: "ellipsis"
            help: qsTr("More prompt actions")
            focusPolicy: Qt.NoFocus
            Accessible.name: qsTr("More actions for %1").arg(row.name)
            onClicked: actionsMenu.popup(actionsButton, 0, actionsButton.height + 4)
        }
    }

    Rectangle {
        visible: !row.lastRow
        anchors.bottom: parent.bottom
        x: 64
        width: parent.width - 64
        height: 1
        color: AppTheme.hairline
    }

    ThemedMenu {
        id: actionsMenu
        objectName: "promptActionsMenu"
        ThemedMenuItem {
            objectName: "fillAndCopyItem"
            text: qsTr("Fill Variables and Copy\u2026")
            visible: row.offersFill
            height: visible ? implicitHeight : 0
            onTriggered: Store.beginUsingPrompt(row.promptID)
        }
        ThemedMenuItem {
            objectName: "editItem"
            text: qsTr("Edit Prompt\u2026")
            onTriggered: Store.beginEditingPrompt(row.promptID)
        }
    }
    ThemedMenu {
        id: contextMenu
        objectName: "promptContextMenu"
        ThemedMenuItem {
            text: qsTr("Copy Prompt")
            onTriggered: row.copyTemplate()
        }
        ThemedMenuItem {
            objectName: "contextFillItem"
            text: qsTr("Fill Variables and Copy...")
            visible: row.offersFill
            height: visible ? implicitHeight : 0
            onTriggered: { row.select(); Store.beginUsingPrompt(row.promptID) }
        }
        ThemedMenuItem {
            text: qsTr("Edit")
            onTriggered: { row.select(); Store.beginEditingPrompt(row.promptID) }
        }
        ThemedMenuItem {
            text: qsTr("Duplicate")
            onTriggered: { row.select(); Store.duplicatePrompt(row.promptID) }
        }
        ThemedMenuItem {
            text: qsTr("Export")
            onTriggered: { row.select(); Store.exportPrompt(row.promptID) }
        }
        ThemedMenuSeparator {}
        ThemedMenuItem {
            objectName: "removeItem"
            text: qsTr("Remove")
            destructive: true
            onTriggered: Store.deletePrompt(row.promptID)
        }
    }
}
