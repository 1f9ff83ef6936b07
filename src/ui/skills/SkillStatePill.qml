import QtQuick
import Velmo

// A state word after a dot, both in the state's colour, on a capsule of
// that colour at 12 % (a compatibility badge, a client's deployment).
Rectangle {
    id: pill

    property string word
    // The colour's name in the palette ("healthy", "warning", ...).
    property string tone: "secondaryText"
    readonly property color tint: AppTheme[tone]

    implicitWidth: row.implicitWidth + 16
    implicitHeight: 22
    radius: height / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.12)
    Accessible.role: Accessible.StaticText
    Accessible.name: word

    Row {
        id: row
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 6
            height: 6
            radius: 3
            color: pill.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.word
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(10.5)
            font.weight: Font.DemiBold
            color: pill.tint
            maximumLineCount: 1
        }
    }
}
