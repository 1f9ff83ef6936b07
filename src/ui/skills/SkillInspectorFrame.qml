import QtQuick
import QtQuick.Controls.Basic as Basic
import Velmo

// The frame of both skill inspectors: the "Skill details" header, a
// divider, then the empty state while there is no skill, else the
// scrolling column of the skill's card, actions and sections (the
// children).
Rectangle {
    id: frame

    property bool hasSkill: false
    property real emptySymbolSize: 24
    property string emptyDetail
    property real emptyDetailWidth: 260
    default property alias content: body.data

    color: AppTheme.panel

    Item {
        id: header
        width: parent.width
        height: 44
        Text {
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Skill details")
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: AppTheme.primaryText
        }
        SymbolIcon {
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            name: "lightbulb.max.fill"
            size: 11
            color: AppTheme.secondaryText
        }
    }
    Rectangle {
        id: divider
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: AppTheme.border
    }

    Column {
        objectName: "inspectorEmptyState"
        visible: !frame.hasSkill
        anchors.centerIn: emptyArea
        width: Math.min(emptyArea.width - 28, frame.emptyDetailWidth)
        spacing: 8
        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "lightbulb.max"
            size: frame.emptySymbolSize
            color: AppTheme.secondaryText
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Select a skill")
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: AppTheme.primaryText
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: frame.emptyDetail
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: AppTheme.secondaryText
        }
    }
    Item {
        id: emptyArea
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: parent.width
    }

    Basic.ScrollView {
        id: scroller
        objectName: "inspectorScroller"
        visible: frame.hasSkill
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: availableWidth
        contentHeight: body.implicitHeight + 14 + 14 + 92
        Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AsNeeded

        Column {
            id: body
            x: 14
            y: 14
            width: scroller.availableWidth - 28
            spacing: 14
        }
    }
}
