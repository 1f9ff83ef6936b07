import QtQuick
import QtQuick.Templates as T
import Velmo

// A titled section of an inspector on the inset panel; a click on its header
// folds it away and back. Every group starts expanded.
InsetPanel {
    id: group

    property string title
    property string symbol
    default property alias rows: body.data
    property bool expanded: true

    width: parent ? parent.width : implicitWidth
    cornerRadius: 10
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: parent.width

        T.AbstractButton {
            id: header
            objectName: "groupHeader"
            width: parent.width
            height: 34
            focusPolicy: Qt.StrongFocus
            Accessible.name: group.title
            onClicked: group.expanded = !group.expanded

            contentItem: Row {
                x: 11
                width: header.width - 22
                spacing: 7
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: group.symbol
                    size: 11
                    color: AppTheme.secondaryText
                }
                Text {
                    objectName: "groupTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 7 * 2 - 11 - 10
                    text: group.title.toUpperCase()
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pointSize: VelmoMetrics.points(11)
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.5
                    color: AppTheme.secondaryText
                }
                SymbolIcon {
                    objectName: "groupChevron"
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.down"
                    size: 10
                    color: AppTheme.tertiaryText
                    rotation: group.expanded ? 0 : -90
                    Behavior on rotation {
                        enabled: !VelmoMotion.reduceMotion
                        NumberAnimation { duration: 200; easing.type: Easing.OutQuad }
                    }
                }
            }
            background: Item {
                Rectangle {
                    visible: group.expanded
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: AppTheme.border
                }
                FocusRing {
                    shown: header.visualFocus
                    controlRadius: 10
                }
            }
        }
        Column {
            id: body
            objectName: "groupBody"
            visible: group.expanded
            width: parent.width
        }
    }
}
