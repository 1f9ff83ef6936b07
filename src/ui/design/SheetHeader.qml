import QtQuick
import QtQuick.Layouts
import Velmo

// The head of a sheet: an optional symbol on its tile, the title (a
// heading for screen readers) over a subtitle, and at the trailing end the
// close button (`closable`) or whatever the sheet gives as content.
Item {
    id: head

    property string symbol
    property real symbolSize: 19
    property string title
    property string subtitle
    property bool closable: false
    default property alias trailing: trailingRow.data

    // Metrics, from the Part that names the sheet.
    property real inset: 0
    property real minimumHeight: 0
    property real titleSize: 16
    property real subtitleSize: 10.5
    property real titleSpacing: 2
    property bool subtitleWraps: false

    signal closeRequested()

    implicitHeight: Math.max(minimumHeight, layout.implicitHeight)

    RowLayout {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: head.inset
        anchors.rightMargin: head.inset
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Rectangle {
            visible: head.symbol !== ""
            Layout.preferredWidth: 38
            Layout.preferredHeight: 38
            radius: 10
            color: AppTheme.fillSubtle
            SymbolIcon {
                anchors.centerIn: parent
                name: head.symbol
                size: head.symbolSize
                font.weight: Font.DemiBold
                color: AppTheme.accentBright
            }
        }
        Column {
            Layout.fillWidth: true
            spacing: head.titleSpacing
            Text {
                objectName: "sheetTitle"
                width: parent.width
                text: head.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: head.titleSize
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                text: head.subtitle
                textFormat: Text.PlainText
                wrapMode: head.subtitleWraps ? Text.Wrap : Text.NoWrap
                elide: head.subtitleWraps ? Text.ElideNone : Text.ElideRight
                font.pointSize: VelmoMetrics.points(head.subtitleSize)
                color: AppTheme.secondaryText
            }
        }
        Row {
            id: trailingRow
            Layout.alignment: head.closable ? Qt.AlignTop : Qt.AlignVCenter
            spacing: 8
            // Named only where it shows: a sheet's own trailing button may
            // be its "closeSheet".
            GlassIconButton {
                objectName: head.closable ? "closeSheet" : ""
                visible: head.closable
                systemImage: "xmark"
                help: qsTr("Close")
                compact: true
                onClicked: head.closeRequested()
            }
        }
    }
}
