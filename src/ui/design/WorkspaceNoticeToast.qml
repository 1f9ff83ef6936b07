import QtQuick
import QtQuick.Templates as T
import Velmo

// The floating notice of the last store operation: its symbol and colour by
// kind, the message (at most 2 lines; a longer message holds its whole
// text in the tooltip) and a dismiss button. It has no timer: it
// stays until dismissed or replaced by its owner.
Item {
    id: toast

    property string message
    // "success", "warning" or "error".
    property string kind: "success"
    signal dismissed()

    readonly property color kindColor: kind === "error" ? AppTheme.error
                                     : kind === "warning" ? AppTheme.warning : AppTheme.healthy

    implicitWidth: row.implicitWidth + 22
    implicitHeight: row.implicitHeight + 22

    SoftShadow {
        blurRadius: 14
        offsetY: 7
        shapeRadius: 14
        color: Qt.rgba(0, 0, 0, 0.16)
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: SystemStyle.regularMaterial
        border.width: 0.75
        border.color: Qt.rgba(toast.kindColor.r, toast.kindColor.g, toast.kindColor.b, 0.22)
    }
    Row {
        id: row
        x: 11
        y: 11
        spacing: 10
        Rectangle {
            width: 26
            height: 26
            radius: 13
            anchors.verticalCenter: parent.verticalCenter
            color: Qt.rgba(toast.kindColor.r, toast.kindColor.g, toast.kindColor.b, 0.1)
            SymbolIcon {
                anchors.centerIn: parent
                name: DesignText.noticeSymbol(toast.message, toast.kind)
                size: 13
                color: toast.kindColor
            }
        }
        Text {
            objectName: "noticeMessage"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 330)
            text: toast.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pointSize: VelmoMetrics.points(11.5)
            font.weight: Font.Medium
            color: AppTheme.primaryText
            Accessible.name: toast.message
            HoverHandler { id: messageHover }
            ThemedToolTip {
                shown: messageHover.hovered && parent.truncated
                text: toast.message
            }
        }
        T.Button {
            objectName: "dismissNotice"
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            Accessible.name: qsTr("Dismiss notice")
            contentItem: SymbolIcon {
                name: "xmark"
                size: 9
                color: AppTheme.tertiaryText
            }
            onClicked: toast.dismissed()
        }
    }
}
