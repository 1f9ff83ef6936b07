import QtQuick
import QtQuick.Templates as T
import Velmo

// How work modes work, under the page's help button; open while
// `presented`, and closing it by Escape or a click outside tells
// `dismissed`.
T.Popup {
    id: popover

    property Item anchor
    property bool presented
    signal dismissed()

    readonly property color surface: Qt.rgba(SystemStyle.regularMaterial.r, SystemStyle.regularMaterial.g,
                                             SystemStyle.regularMaterial.b, 1)

    objectName: "profileHelpPopover"
    onPresentedChanged: presented ? open() : close()
    onClosed: if (presented) dismissed()

    parent: anchor
    x: anchor ? (anchor.width - width) / 2 : 0
    y: anchor ? anchor.height + 8 : 0
    width: 300
    padding: 14
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent

    background: Item {
        Rectangle {
            id: arrow
            width: 12
            height: 12
            rotation: 45
            x: (parent.width - width) / 2
            y: -width / 2
            color: popover.surface
            border.width: 1
            border.color: AppTheme.border
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: popover.surface
            border.width: 1
            border.color: AppTheme.border
        }
        Rectangle {
            width: arrow.width + 4
            height: 8
            x: (parent.width - width) / 2
            y: 1
            color: popover.surface
        }
    }
    contentItem: Column {
        spacing: 10
        Row {
            spacing: 6
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "person.2.fill"
                size: 13
                color: AppTheme.primaryText
            }
            Text {
                text: qsTr("How work modes work")
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
            }
        }
        Text {
            width: parent.width
            text: qsTr("A work mode is a named set of MCP servers. It does not duplicate servers, prompts, skills, or instructions.")
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(11.5)
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: qsTr("Create and activate one, then review and sync your clients before those tools become available in Codex, Claude, or Cursor.")
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(11.5)
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
        }
        Rectangle {
            width: parent.width
            height: 1
            color: AppTheme.hairline
        }
        Text {
            width: parent.width
            text: qsTr("Example: a Coding mode might include GitHub and local files, while a Research mode keeps only web and notes tools.")
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(10.8)
            font.weight: Font.Medium
            color: AppTheme.tertiaryText
            wrapMode: Text.Wrap
        }
    }
}
