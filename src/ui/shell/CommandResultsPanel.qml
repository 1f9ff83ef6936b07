import QtQuick
import QtQuick.Controls.Basic as Basic
import Velmo

// The command center's results: a header with the count over the rows,
// or the empty state, on a soft panel whose height follows the rows (the
// list scrolls beyond seven). The panel floats over the page: without a
// backdrop blur it stands on the thicker material, made opaque, so the
// page's text never shows through the rows. The pointer selects the row it
// moves onto; rows that come and go under a pointer at rest select
// nothing, so typing never hands the selection to whatever row appears
// under the mouse.
SoftPanel {
    id: panel

    required property BottomCommandBarViewModel logic
    readonly property ListView listView: list
    // Where the pointer was last seen over a row, in window coordinates;
    // forgotten whenever the command center closes.
    property point lastPointer
    property bool pointerSeen: false

    function pointerAt(id, scenePosition) {
        const moved = pointerSeen && (scenePosition.x !== lastPointer.x || scenePosition.y !== lastPointer.y)
        lastPointer = scenePosition
        pointerSeen = true
        if (moved) logic.selectResult(id)
    }

    Connections {
        target: panel.logic
        function onShouldExpandChanged() { if (!panel.logic.shouldExpand) panel.pointerSeen = false }
    }

    cornerRadius: 18
    selected: false
    height: logic.panelHeight

    Rectangle {
        anchors.fill: parent
        radius: panel.cornerRadius
        color: Qt.rgba(SystemStyle.regularMaterial.r, SystemStyle.regularMaterial.g, SystemStyle.regularMaterial.b, 1)
    }
    Item {
        anchors.fill: parent

        Item {
            id: header
            objectName: "commandResultsHeader"
            width: parent.width
            height: 34
            SymbolIcon {
                id: headerSymbol
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                name: panel.logic.headerSymbol
                size: 11.5
                color: AppTheme.secondaryText
            }
            ShellLabel {
                objectName: "commandResultsTitle"
                anchors.left: headerSymbol.right
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: panel.logic.headerTitle
                size: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 0.5
                color: AppTheme.secondaryText
            }
            ShellLabel {
                objectName: "commandResultsCount"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: String(panel.logic.results.length)
                size: 10.5
                font.weight: Font.DemiBold
                color: AppTheme.tertiaryText
            }
        }
        Rectangle {
            id: headerRule
            y: header.height
            width: parent.width
            height: 1
            color: AppTheme.hairline
        }

        Item {
            objectName: "commandResultsEmpty"
            y: headerRule.y + 1
            width: parent.width
            height: 66
            visible: panel.logic.results.length === 0
            SymbolIcon {
                id: emptySymbol
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "magnifyingglass"
                size: 13
                color: AppTheme.tertiaryText
            }
            Column {
                anchors.left: emptySymbol.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                ShellLabel {
                    width: parent.width
                    text: qsTr("No command found")
                    size: 12
                    font.weight: Font.DemiBold
                }
                ShellLabel {
                    width: parent.width
                    text: qsTr("Try add key, sync Claude, review diff, or open prompts.")
                    size: 10.8
                    color: AppTheme.secondaryText
                }
            }
        }

        ListView {
            id: list
            objectName: "commandResultList"
            y: headerRule.y + 1
            width: parent.width
            height: parent.height - y
            visible: count > 0
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: panel.logic.results
            Basic.ScrollBar.vertical: Basic.ScrollBar {
                policy: list.contentHeight > list.height ? Basic.ScrollBar.AlwaysOn : Basic.ScrollBar.AlwaysOff
            }
            delegate: Item {
                id: entry
                required property var modelData
                required property int index
                readonly property bool isLast: index === list.count - 1

                width: list.width
                height: isLast ? 50 : 51

                VelmoResultRow {
                    objectName: "commandResultRow"
                    width: parent.width
                    height: 50
                    result: entry.modelData
                    selected: entry.index === panel.logic.selectedIndex
                    onPointed: (scenePosition) => panel.pointerAt(entry.modelData.id, scenePosition)
                    onActivated: panel.logic.runResult(entry.modelData.id)
                }
                Rectangle {
                    objectName: "commandResultDivider"
                    x: 48
                    y: 50
                    width: parent.width - x
                    height: 1
                    visible: !entry.isLast
                    color: AppTheme.hairline
                }
            }
        }
    }
}
