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

    // Given to the panel by name: this file's own children would go to the
    // group's default property, the rows.
    content: Column {
        id: column
        width: group.width

        T.AbstractButton {
            id: header
            objectName: "groupHeader"
            width: parent.width
            height: 34
            focusPolicy: Qt.StrongFocus
            Accessible.name: group.title
            onClicked: group.expanded = !group.expanded

            contentItem: Item {
                SymbolIcon {
                    id: groupSymbol
                    x: 11
                    anchors.verticalCenter: parent.verticalCenter
                    name: group.symbol
                    size: 11
                    color: AppTheme.secondaryText
                }
                Text {
                    objectName: "groupTitle"
                    anchors.left: groupSymbol.right
                    anchors.leftMargin: 7
                    anchors.right: chevron.left
                    anchors.rightMargin: 7
                    anchors.verticalCenter: parent.verticalCenter
                    text: group.title.toUpperCase()
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pointSize: VelmoMetrics.points(11)
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.5
                    color: AppTheme.secondaryText
                }
                SymbolIcon {
                    id: chevron
                    objectName: "groupChevron"
                    anchors.right: parent.right
                    anchors.rightMargin: 11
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
