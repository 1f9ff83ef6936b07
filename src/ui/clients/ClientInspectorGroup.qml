import QtQuick
import Velmo

// A foldable group of the client inspector: a header with its symbol and
// title that folds the rows below it; it starts expanded.
Column {
    id: group

    property string title
    property string symbol
    property bool expanded: true
    default property alias rows: body.data

    spacing: 0

    Item {
        id: header
        objectName: "groupHeader"
        width: parent.width
        height: 32
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: group.title
        Keys.onSpacePressed: group.expanded = !group.expanded

        SymbolIcon {
            id: groupSymbol
            anchors.verticalCenter: parent.verticalCenter
            name: group.symbol
            size: 12
            color: AppTheme.secondaryText
        }
        Text {
            anchors.left: groupSymbol.right
            anchors.leftMargin: 7
            anchors.verticalCenter: parent.verticalCenter
            text: group.title
            font.pointSize: VelmoMetrics.points(12)
            font.weight: Font.DemiBold
            color: AppTheme.primaryText
        }
        SymbolIcon {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: group.expanded ? "chevron.down" : "chevron.right"
            size: 10
            color: AppTheme.tertiaryText
        }
        TapHandler { onTapped: group.expanded = !group.expanded }
        FocusRing { shown: header.activeFocus; controlRadius: 6 }
    }
    InsetPanel {
        width: parent.width
        height: body.implicitHeight
        visible: group.expanded
        cornerRadius: 10
        Column {
            id: body
            width: parent.width
        }
    }
}
