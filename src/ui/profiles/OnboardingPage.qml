import QtQuick
import Velmo

// The frame of a setup page: the page's symbol tile, title and subtitle
// (its step's `content`) over its body, padded 24 on every side; the body
// sits at the top.
Item {
    id: page

    // {symbol, title, subtitle} of the page's own step.
    property var content: ({})
    default property alias body: bodyHolder.data
    // The height the body may take below the header.
    readonly property real bodyHeight: height - bodyHolder.y - 24

    Row {
        id: header
        x: 24
        y: 24
        width: page.width - 48
        spacing: 14

        Rectangle {
            width: 48
            height: 48
            radius: 13
            color: Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.13)
            SymbolIcon {
                anchors.centerIn: parent
                name: page.content.symbol ?? ""
                size: 24
                color: AppTheme.accentBright
            }
        }
        Column {
            width: header.width - 62
            spacing: 4
            Text {
                objectName: "pageTitle"
                width: parent.width
                text: page.content.title ?? ""
                textFormat: Text.PlainText
                font.pixelSize: 22
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                text: page.content.subtitle ?? ""
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(12.5)
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
            }
        }
    }
    Item {
        id: bodyHolder
        x: 24
        y: header.y + header.height + 18
        width: page.width - 48
        height: page.bodyHeight
    }
}
