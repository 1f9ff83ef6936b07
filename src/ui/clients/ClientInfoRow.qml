import QtQuick
import Velmo

// A label and its value on one line in the client inspector; a value too
// long for the line is shortened in the middle (paths keep both ends).
Item {
    id: infoRow

    property string label
    property string value
    property bool monospaced: false

    implicitHeight: 32
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + value

    Text {
        id: labelText
        anchors.left: parent.left
        anchors.leftMargin: 11
        anchors.verticalCenter: parent.verticalCenter
        text: infoRow.label
        font.pointSize: VelmoMetrics.points(11.5)
        color: AppTheme.secondaryText
    }
    Text {
        objectName: "infoValue"
        anchors.left: labelText.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 11
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        text: infoRow.value
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        font.pointSize: VelmoMetrics.points(infoRow.monospaced ? 10.5 : 11.5)
        font.family: infoRow.monospaced ? "DejaVu Sans Mono" : font.family
        color: AppTheme.primaryText
    }
}
