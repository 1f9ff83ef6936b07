import QtQuick
import QtQuick.Templates as T
import Velmo

// The application's tooltip: a short line at 11.5 over the opaque popup
// panel, centred above its control, after the pointer has rested there for
// 600 ms. `shown` is when the control wants it (usually while hovered).
T.ToolTip {
    id: tip

    property bool shown: false

    objectName: "toolTip"
    visible: shown && text !== ""
    delay: 600
    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 6
    margins: 6
    leftPadding: 9
    rightPadding: 9
    topPadding: 5
    bottomPadding: 5
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent
    implicitWidth: Math.min(contentItem.implicitWidth + leftPadding + rightPadding, 320)
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding

    contentItem: Text {
        objectName: "toolTipText"
        text: tip.text
        textFormat: Text.PlainText
        font.pointSize: VelmoMetrics.points(11.5)
        color: AppTheme.primaryText
        wrapMode: Text.Wrap
    }
    background: PopupPanel {
        radius: 7
    }
}
