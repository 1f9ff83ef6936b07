import QtQuick
import Velmo

// The cover over the page while the first sync runs: a veil, the loader, a
// title and an optional line of explanation. It takes the clicks meant for
// the page under it.
Item {
    id: overlay

    property string title
    property string subtitle

    Rectangle {
        anchors.fill: parent
        color: SystemStyle.regularMaterial
    }
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(AppTheme.canvas.r, AppTheme.canvas.g, AppTheme.canvas.b, 0.5)
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
    }
    Column {
        anchors.centerIn: parent
        spacing: 16
        ChromaticOrbitLoader {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 52
        }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 5
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: overlay.title
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(14.5)
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
            }
            Text {
                visible: overlay.subtitle !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, 320)
                text: overlay.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pointSize: VelmoMetrics.points(11.5)
                color: AppTheme.secondaryText
            }
        }
    }
}
