import QtQuick
import Velmo

// The last, optional look before applying: a bar that opens the redacted
// diff of only the managed section (the member a JSON client's deployment
// replaces, or Codex's managed tables). Nothing is diffed while it is closed.
SoftPanel {
    id: details

    required property DeploymentPreviewViewModel model
    readonly property bool expanded: model.showsTechnicalDetails

    objectName: "technicalDetails"
    cornerRadius: 14
    height: bar.height + (expanded ? 1 + 280 : 0)

    function toggle() { model.showsTechnicalDetails = !expanded }

    Item {
        id: bar
        objectName: "technicalDetailsBar"
        width: parent.width
        height: 50
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Technical details")
        Accessible.checkable: true
        Accessible.checked: details.expanded
        Accessible.onPressAction: details.toggle()
        Keys.onSpacePressed: details.toggle()
        TapHandler { onTapped: details.toggle() }
        FocusRing { shown: bar.activeFocus; controlRadius: 14 }

        Item {
            id: chevron
            x: 14
            width: 12
            height: parent.height
            SymbolIcon {
                objectName: "technicalDetailsChevron"
                anchors.centerIn: parent
                name: details.expanded ? "chevron.down" : "chevron.right"
                size: 10
                color: AppTheme.secondaryText
            }
        }
        Column {
            anchors.left: chevron.right
            anchors.leftMargin: 9
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                text: qsTr("Technical details")
                font.pointSize: VelmoMetrics.points(12)
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
            }
            Text {
                objectName: "technicalSubtitle"
                text: details.model.content.technicalSubtitle ?? ""
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(10.5)
                color: AppTheme.secondaryText
            }
        }
        Text {
            objectName: "targetPath"
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(280, implicitWidth)
            horizontalAlignment: Text.AlignRight
            text: details.model.content.targetPath ?? ""
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font.family: SystemStyle.monospaceFamily
            font.pointSize: VelmoMetrics.points(10)
            color: AppTheme.tertiaryText
        }
    }
    Rectangle {
        anchors.top: bar.bottom
        visible: details.expanded
        width: parent.width
        height: 1
        color: AppTheme.hairline
    }
    Loader {
        y: bar.height + 1
        width: parent.width
        height: 280
        active: details.expanded
        asynchronous: true
        sourceComponent: ConfigDiffView { diff: details.model.diff }
    }
}
