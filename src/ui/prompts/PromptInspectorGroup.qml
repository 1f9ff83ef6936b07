import QtQuick
import QtQuick.Templates as T
import Velmo

// A group of the prompt inspector: a header that opens and closes it and,
// while open, its rows on an inset panel.
Column {
    id: group

    required property string title
    property bool expanded: false
    default property alias content: rows.data

    signal toggled()

    spacing: 7

    T.Button {
        id: header
        objectName: "group-" + group.title
        width: parent.width
        height: 22
        leftPadding: 4
        rightPadding: 4
        Accessible.name: group.title
        onClicked: group.toggled()
        background: FocusRing { shown: header.visualFocus; controlRadius: 6 }
        contentItem: Row {
            spacing: 7
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.right"
                size: 8.5
                color: AppTheme.tertiaryText
                rotation: group.expanded ? 90 : 0
                Behavior on rotation { enabled: !VelmoMotion.reduceMotion; NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: group.title.toUpperCase()
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(10.8)
                font.weight: Font.DemiBold
                font.letterSpacing: 0.5
                color: AppTheme.secondaryText
            }
        }
    }
    InsetPanel {
        visible: group.expanded
        width: parent.width
        cornerRadius: 10
        implicitHeight: rows.implicitHeight
        Column {
            id: rows
            width: parent.width
        }
    }
}
