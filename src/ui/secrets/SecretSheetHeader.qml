import QtQuick
import QtQuick.Layouts
import Velmo

// The title, the line under it and the close button of an attach sheet.
RowLayout {
    id: header

    property string title
    property string subtitle

    signal closeRequested()

    spacing: 12

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        Text {
            objectName: "sheetTitle"
            text: header.title
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: AppTheme.primaryText
        }
        Text {
            Layout.fillWidth: true
            text: header.subtitle
            wrapMode: Text.Wrap
            font.pointSize: VelmoMetrics.points(11.5)
            color: AppTheme.secondaryText
        }
    }
    GlassIconButton {
        objectName: "closeSheet"
        Layout.alignment: Qt.AlignTop
        systemImage: "xmark"
        help: qsTr("Close")
        compact: true
        onClicked: header.closeRequested()
    }
}
