import QtQuick
import QtQuick.Templates as T
import Velmo

// A section of a skill inspector that its header opens and closes: the
// title in capitals behind a chevron, and while open its rows on an inset
// panel (as wide as the column, or only as wide as its content).
Column {
    id: group

    property string title
    property bool open: true
    property bool fillsWidth: true
    default property alias rows: rowColumn.data
    signal toggled()

    spacing: 7

    T.AbstractButton {
        id: header
        objectName: "groupHeader-" + group.title
        width: parent.width
        implicitHeight: 18
        leftPadding: 4
        rightPadding: 4
        Accessible.name: group.title
        Accessible.role: Accessible.Button
        Accessible.description: group.open ? qsTr("Expanded") : qsTr("Collapsed")
        onClicked: group.toggled()
        contentItem: Row {
            spacing: 7
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.right"
                size: 8.5
                color: AppTheme.tertiaryText
                rotation: group.open ? 90 : 0
                Behavior on rotation {
                    NumberAnimation { duration: 160; easing.type: Easing.InOutQuad }
                }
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
        background: FocusRing {
            shown: header.visualFocus
            controlRadius: 5
        }
    }
    InsetPanel {
        id: panel
        objectName: "groupPanel-" + group.title
        visible: group.open
        cornerRadius: 10
        width: group.fillsWidth ? group.width : Math.min(group.width, rowColumn.implicitWidth)
        height: rowColumn.implicitHeight
        opacity: group.open ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: 160; easing.type: Easing.InOutQuad }
        }
        Column {
            id: rowColumn
            width: panel.width
        }
    }
}
