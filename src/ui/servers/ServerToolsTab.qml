import QtQuick
import Velmo

// The shown server's tools: the counts over every tool, the first forty
// rows with their switches, and why the list is empty when it is.
InspectorGroup {
    id: tab

    required property ServerInspectorViewModel inspector

    objectName: "toolsGroup"
    title: tab.inspector.toolsTitle
    symbol: "wrench.and.screwdriver.fill"

    Column {
        objectName: "toolsEmptyState"
        visible: !tab.inspector.hasTools
        width: parent.width
        topPadding: 18
        bottomPadding: 18
        spacing: 6
        readonly property var state: tab.inspector.toolsEmpty
        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: parent.state.symbol ?? ""
            size: 20
            color: parent.state.tone === "warning" ? AppTheme.warning
                 : parent.state.tone === "error" ? AppTheme.error : AppTheme.tertiaryText
        }
        Text {
            objectName: "toolsEmptyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: parent.state.title ?? ""
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(12.5)
            font.weight: Font.DemiBold
            color: AppTheme.primaryText
        }
        Text {
            objectName: "toolsEmptyDetail"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 22, 260)
            horizontalAlignment: Text.AlignHCenter
            text: parent.state.detail ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pointSize: VelmoMetrics.points(11)
            color: AppTheme.secondaryText
        }
    }

    Rectangle {
        objectName: "toolsSummary"
        visible: tab.inspector.hasTools
        width: parent.width
        height: summaryColumn.implicitHeight + 20
        color: AppTheme.fillSubtle
        Column {
            id: summaryColumn
            x: 11
            y: 10
            width: parent.width - 22
            spacing: 4
            Row {
                spacing: 5
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "checkmark.circle.fill"
                    size: 11
                    color: AppTheme.primaryText
                }
                Text {
                    objectName: "enabledCount"
                    text: qsTr("%1 enabled").arg(tab.inspector.enabledToolCount)
                    textFormat: Text.PlainText
                    font.pointSize: VelmoMetrics.points(11.5)
                    font.weight: Font.Medium
                    color: AppTheme.primaryText
                }
                Text {
                    text: "\u00b7"
                    textFormat: Text.PlainText
                    font.pointSize: VelmoMetrics.points(11.5)
                    color: AppTheme.tertiaryText
                }
                Text {
                    objectName: "disabledCount"
                    text: qsTr("%1 disabled").arg(tab.inspector.disabledToolCount)
                    textFormat: Text.PlainText
                    font.pointSize: VelmoMetrics.points(11.5)
                    color: AppTheme.secondaryText
                }
            }
            Text {
                objectName: "toolsExplanation"
                width: parent.width
                text: tab.inspector.toolsExplanation
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pointSize: VelmoMetrics.points(11)
                color: AppTheme.secondaryText
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: AppTheme.border
        }
    }

    Repeater {
        objectName: "toolRows"
        model: tab.inspector.hasTools ? tab.inspector.shownTools : []
        delegate: ToolInspectorRow {
            required property var modelData
            tool: modelData
            onToggleRequested: enabled => tab.inspector.setToolEnabled(modelData.name, enabled)
        }
    }

    Text {
        objectName: "toolsLimitNote"
        visible: text !== ""
        x: 11
        width: parent.width - 22
        topPadding: 8
        bottomPadding: 8
        text: tab.inspector.toolsLimitNote
        textFormat: Text.PlainText
        font.pointSize: VelmoMetrics.points(11)
        color: AppTheme.tertiaryText
    }
}
