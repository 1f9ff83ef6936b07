import QtQuick
import Velmo

// A note under the findings, arriving after the groups.
Row {
    id: note

    property string text
    property bool shown: true
    property bool animated: false
    property real delay: 0

    leftPadding: 4
    rightPadding: 4
    spacing: 6
    opacity: shown ? 1 : 0

    Behavior on opacity {
        enabled: note.animated
        SequentialAnimation {
            PauseAnimation { duration: note.delay * 1000 }
            NumberAnimation { duration: VelmoMotion.standard.duration; easing.type: Easing.Bezier; easing.bezierCurve: VelmoMotion.standard.bezierCurve }
        }
    }

    SymbolIcon {
        name: "info.circle"
        size: 10.5
        color: AppTheme.tertiaryText
    }
    Text {
        width: note.width - 8 - 16
        text: note.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pointSize: VelmoMetrics.points(10.5)
        color: AppTheme.tertiaryText
    }
}
