import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Velmo

// A section of the key editor: its upper-case title with a symbol, the
// provider's key page link where asked for, and the content on an inset
// panel.
Column {
    id: section

    property string title
    property string symbol
    property string dashboardTitle
    default property alias content: body.data

    signal dashboardRequested()

    width: parent ? parent.width : 0
    spacing: 8

    RowLayout {
        width: parent.width
        spacing: 7
        SymbolIcon {
            name: section.symbol
            size: 10.8
            color: AppTheme.secondaryText
        }
        Text {
            Layout.fillWidth: true
            text: section.title.toUpperCase()
            font.pointSize: VelmoMetrics.points(10.8)
            font.weight: Font.DemiBold
            font.letterSpacing: 0.5
            color: AppTheme.secondaryText
        }
        T.Button {
            id: link
            objectName: "dashboardLink"
            visible: section.dashboardTitle !== ""
            implicitWidth: contentItem.implicitWidth
            implicitHeight: contentItem.implicitHeight
            Accessible.name: section.dashboardTitle
            onClicked: section.dashboardRequested()
            HoverHandler { id: linkHover }
            ThemedToolTip {
                shown: linkHover.hovered
                text: qsTr("Open the official provider page for keys, usage, and billing")
            }
            background: FocusRing {
                shown: link.visualFocus
                controlRadius: 4
            }
            contentItem: Row {
                spacing: 4
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow.up.right.square"
                    size: 10.8
                    color: AppTheme.secondaryText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: section.dashboardTitle
                    textFormat: Text.PlainText
                    font.pointSize: VelmoMetrics.points(10.8)
                    font.weight: Font.DemiBold
                    color: AppTheme.secondaryText
                }
            }
        }
    }
    InsetPanel {
        width: parent.width
        height: body.implicitHeight
        cornerRadius: 12
        Column {
            id: body
            width: parent.width
        }
    }
}
