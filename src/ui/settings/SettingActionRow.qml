import QtQuick
import QtQuick.Layouts
import Velmo

// One row of a settings group: its title and detail, and one button or
// two; each button is named for accessibility with the row's title.
Item {
    id: row

    property string title
    property string detail
    property string primaryAction
    property string secondaryAction
    property bool showsDivider: false
    readonly property bool twoButtons: secondaryAction !== ""

    signal primaryTriggered()
    signal secondaryTriggered()

    width: parent ? parent.width : 0
    implicitHeight: Math.max(twoButtons ? 58 : 54, layout.implicitHeight + 24)

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: row.twoButtons ? 12 : 8

        Column {
            Layout.fillWidth: true
            spacing: row.twoButtons ? 3 : 2
            Text {
                width: parent.width
                text: row.title
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(12.5)
                font.weight: Font.Medium
                color: AppTheme.primaryText
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                text: row.detail
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(11.5)
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
            }
        }
        Row {
            spacing: 8
            GlassButton {
                objectName: "primaryAction"
                compact: true
                text: row.primaryAction
                Accessible.name: row.primaryAction + ": " + row.title
                onClicked: row.primaryTriggered()
            }
            GlassButton {
                objectName: "secondaryAction"
                visible: row.twoButtons
                compact: true
                text: row.secondaryAction
                Accessible.name: row.secondaryAction + ": " + row.title
                onClicked: row.secondaryTriggered()
            }
        }
    }
    Rectangle {
        visible: row.showsDivider
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppTheme.border
    }
}
