import QtQuick
import QtQuick.Layouts
import Velmo

// A label and its value in an inspector section, with a divider along its
// bottom edge. The value is selectable and shown as given.
Item {
    id: row

    property string label
    property string value
    property bool monospaced: false

    width: parent ? parent.width : 0
    implicitHeight: Math.max(38, layout.implicitHeight + 20)

    RowLayout {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 11
        anchors.rightMargin: 11
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        Text {
            objectName: "rowLabel"
            Layout.preferredWidth: 70
            Layout.alignment: Qt.AlignTop
            text: row.label
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(10.8)
            color: AppTheme.secondaryText
            elide: Text.ElideRight
        }
        TextEdit {
            id: valueText
            objectName: "rowValue"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            text: row.value
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.family: row.monospaced ? SystemStyle.monospaceFamily : Qt.application.font.family
            font.pointSize: VelmoMetrics.points(11.4)
            font.weight: Font.Medium
            color: AppTheme.primaryText
            selectionColor: Qt.rgba(AppTheme.interactive.r, AppTheme.interactive.g, AppTheme.interactive.b, 0.35)
            Accessible.name: row.label
            // At most four lines show.
            clip: true
            Layout.preferredHeight: Math.min(implicitHeight, 4 * fontMetrics.lineSpacing)
            FontMetrics {
                id: fontMetrics
                font: valueText.font
            }
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppTheme.border
    }
}
