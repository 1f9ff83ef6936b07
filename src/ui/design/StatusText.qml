import QtQuick
import Velmo

// A coloured dot and a short status word. Left to its own width it keeps
// one line; given a narrower width the status wraps under itself, up to
// `maximumLineCount` lines, and is cut with an ellipsis after that.
Item {
    id: status

    property string text
    property color color: AppTheme.secondaryText
    property bool emphasized: false
    property real size: 11.5
    property int weight: Font.Normal
    property string textObjectName
    property int maximumLineCount: 3
    readonly property real spacing: 6

    implicitWidth: dot.width + spacing + label.implicitWidth
    implicitHeight: Math.max(dot.height, label.implicitHeight)
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Status: ") + text

    Rectangle {
        id: dot
        width: 6
        height: 6
        radius: 3
        // Beside the first line, however many the status takes.
        y: (label.implicitHeight / Math.max(1, label.lineCount) - height) / 2
        color: status.color
    }
    Text {
        id: label
        objectName: status.textObjectName
        x: dot.width + status.spacing
        width: Math.max(0, status.width - x)
        text: status.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: status.maximumLineCount
        elide: Text.ElideRight
        font.pointSize: VelmoMetrics.points(status.size)
        font.weight: status.weight
        color: status.emphasized ? status.color : AppTheme.secondaryText
        Accessible.ignored: true
    }
}
