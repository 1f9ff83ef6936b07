import QtQuick
import QtQuick.Templates as T
import Velmo

// One tool of the inspector's tools tab, with its switch. The switch shows
// the tool as the store has it: a click only asks (`toggleRequested`), and
// the row changes when the store has saved the change.
Item {
    id: row

    // {name, summary, enabled, accessibleName, switchLabel, switchValue, switchHint, tooltip}
    required property var tool

    signal toggleRequested(bool enabled)

    objectName: "toolRow-" + tool.name
    width: parent ? parent.width : 0
    implicitHeight: Math.max(textColumn.implicitHeight, 26, switchColumn.implicitHeight) + 20
    height: implicitHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: tool.accessibleName

    // The row says what its switch would do, wherever the pointer is on it.
    HoverHandler {
        id: rowHover
    }
    HoverToolTip {
        objectName: "toolRowTip"
        shown: rowHover.hovered
        text: row.tool.tooltip
    }

    Rectangle {
        id: tile
        x: 11
        y: 10
        width: 26
        height: 26
        radius: 7
        color: AppTheme.fillSubtle
        SymbolIcon {
            anchors.centerIn: parent
            name: "wrench.fill"
            size: 11
            color: row.tool.enabled ? AppTheme.secondaryText : AppTheme.tertiaryText
        }
    }
    Column {
        id: textColumn
        anchors.left: tile.right
        anchors.leftMargin: 10
        anchors.right: switchColumn.left
        anchors.rightMargin: 4
        y: 10
        spacing: 2
        TextEdit {
            objectName: "toolName"
            width: parent.width
            readOnly: true
            selectByMouse: true
            text: row.tool.name
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.WrapAnywhere
            font.family: SystemStyle.monospaceFamily
            font.pointSize: VelmoMetrics.points(11.5)
            font.weight: Font.DemiBold
            color: row.tool.enabled ? AppTheme.primaryText : AppTheme.tertiaryText
        }
        TextEdit {
            objectName: "toolSummary"
            visible: row.tool.summary !== ""
            width: parent.width
            readOnly: true
            selectByMouse: true
            text: row.tool.summary
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            font.pointSize: VelmoMetrics.points(11)
            color: row.tool.enabled ? AppTheme.secondaryText : AppTheme.tertiaryText
        }
        Text {
            objectName: "toolSummaryPlaceholder"
            visible: row.tool.summary === ""
            width: parent.width
            text: qsTr("No description provided by this MCP server.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pointSize: VelmoMetrics.points(11)
            font.italic: true
            color: AppTheme.tertiaryText
        }
    }
    Column {
        id: switchColumn
        anchors.right: parent.right
        anchors.rightMargin: 11
        y: 10
        width: Math.max(52, stateText.implicitWidth)
        spacing: 4

        T.AbstractButton {
            id: toggle
            objectName: "toolSwitch"
            anchors.right: parent.right
            width: 30
            height: 17
            // The tool's state is the store's: a click asks for the change
            // and the switch moves when the store has made it.
            checkable: false
            checked: row.tool.enabled
            focusPolicy: Qt.StrongFocus
            hoverEnabled: true
            Accessible.role: Accessible.CheckBox
            Accessible.checkable: true
            Accessible.checked: row.tool.enabled
            Accessible.name: row.tool.switchLabel
            Accessible.description: row.tool.switchHint
            readonly property string accessibleValue: row.tool.switchValue
            onClicked: row.toggleRequested(!row.tool.enabled)

            background: Rectangle {
                radius: height / 2
                color: toggle.checked ? AppTheme.interactive : AppTheme.fillStrong
                border.width: 1
                border.color: AppTheme.border
                Rectangle {
                    x: toggle.checked ? parent.width - width - 2 : 2
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.height - 4
                    height: width
                    radius: width / 2
                    color: "white"
                }
                FocusRing {
                    shown: toggle.visualFocus
                    controlRadius: parent.radius
                }
            }
        }
        Text {
            id: stateText
            objectName: "toolState"
            anchors.right: parent.right
            text: row.tool.enabled ? qsTr("Enabled") : qsTr("Disabled")
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(10.5)
            font.weight: Font.Medium
            color: row.tool.enabled ? AppTheme.interactive : AppTheme.tertiaryText
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppTheme.hairline
    }
}
