import QtQuick
import QtQuick.Controls.Basic as Basic
import Velmo

// Two whole redacted configurations side by side, for files too large to
// diff line by line.
Item {
    id: fallback

    property string current
    property string proposed

    objectName: "largeConfigurationFallback"

    component Pane: Item {
        id: pane
        property string title
        property string text
        Item {
            id: titleBar
            width: parent.width
            height: 28
            Text {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: pane.title
                font.pointSize: VelmoMetrics.points(11)
                font.weight: Font.DemiBold
                color: AppTheme.secondaryText
            }
        }
        Rectangle { id: paneRule; anchors.top: titleBar.bottom; width: parent.width; height: 1; color: AppTheme.border }
        Basic.ScrollView {
            anchors.top: paneRule.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            TextEdit {
                objectName: "configurationText"
                padding: 12
                text: pane.text
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                font.family: SystemStyle.monospaceFamily
                font.pointSize: VelmoMetrics.points(10)
                color: AppTheme.primaryText
                Accessible.name: qsTr("%1 configuration").arg(pane.title)
            }
        }
    }

    Row {
        id: banner
        x: 12
        height: 34
        spacing: 8
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "doc.text.magnifyingglass"
            size: 12
            color: AppTheme.secondaryText
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Large configuration. Showing full files without computing a precise diff.")
            font.pointSize: VelmoMetrics.points(11)
            color: AppTheme.secondaryText
        }
    }
    Rectangle { id: bannerRule; anchors.top: banner.bottom; width: parent.width; height: 1; color: AppTheme.border }
    Pane {
        objectName: "currentPane"
        anchors.top: bannerRule.bottom
        anchors.bottom: parent.bottom
        width: (parent.width - 1) / 2
        title: qsTr("Current")
        text: fallback.current
    }
    Rectangle {
        anchors.top: bannerRule.bottom
        anchors.bottom: parent.bottom
        x: (parent.width - 1) / 2
        width: 1
        color: AppTheme.border
    }
    Pane {
        objectName: "proposedPane"
        anchors.top: bannerRule.bottom
        anchors.bottom: parent.bottom
        x: (parent.width + 1) / 2
        width: (parent.width - 1) / 2
        title: qsTr("Proposed")
        text: fallback.proposed
    }
}
