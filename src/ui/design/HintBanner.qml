import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Velmo

// A piece of guidance at the top of a screen that the user can dismiss for
// good: once dismissed, every banner with this `hintID` stays hidden until the
// settings page resets the hints. Dismissed, it takes no space.
Item {
    id: banner

    property string hintID
    property string symbol
    property string text

    readonly property bool dismissed: {
        HintStore.dismissedIDs
        return HintStore.isDismissed(hintID)
    }

    visible: !dismissed || fade.running
    opacity: dismissed ? 0 : 1
    implicitWidth: row.implicitWidth + 24
    implicitHeight: visible ? row.implicitHeight + 18 : 0

    // The fade is the same with reduced motion: it is the banner's only cue.
    Behavior on opacity {
        NumberAnimation { id: fade; duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: SystemStyle.easeOut }
    }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.07)
        border.width: 1
        border.color: AppTheme.hairline
    }
    RowLayout {
        id: row
        x: 12
        y: 9
        width: banner.width - 24
        spacing: 10
        SymbolIcon {
            name: banner.symbol
            size: 12.5
            color: AppTheme.accentBright
        }
        Text {
            Layout.fillWidth: true
            text: banner.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pointSize: VelmoMetrics.points(11.3)
            color: AppTheme.secondaryText
        }
        T.Button {
            objectName: "dismissHint"
            Layout.leftMargin: 10
            implicitWidth: 24
            implicitHeight: 24
            Accessible.name: qsTr("Dismiss this hint")
            ThemedToolTip {
                shown: parent.hovered
                text: qsTr("Dismiss this hint")
            }
            background: Rectangle {
                radius: 12
                color: AppTheme.fillSubtle
            }
            contentItem: SymbolIcon {
                name: "xmark"
                size: 9.5
                color: AppTheme.tertiaryText
            }
            onClicked: HintStore.dismiss(banner.hintID)
        }
    }
}
