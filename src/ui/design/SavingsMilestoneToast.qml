import QtQuick
import QtQuick.Templates as T
import Velmo

// The card that announces how many schema tokens routed mode saved. It fades
// and rises in, closes itself 6 s after it appeared, and 0.22 s after a
// close asks its host to drop it through `dismissed`.
Item {
    id: toast

    property int tier: 0
    signal dismissed()

    property bool shown: false

    function close() {
        shown = false
        dismissLater.restart()
    }

    implicitWidth: row.implicitWidth + 28
    implicitHeight: row.implicitHeight + 28
    opacity: shown ? 1 : 0
    // In over 0.28 s, out over 0.2 s; at once under reduced motion.
    readonly property int fadeDuration: shown ? 280 : 200
    transform: Translate {
        y: toast.shown ? 0 : 12
        Behavior on y {
            enabled: !VelmoMotion.reduceMotion
            NumberAnimation { duration: toast.fadeDuration; easing.type: Easing.Bezier; easing.bezierCurve: SystemStyle.easeOut }
        }
    }
    Behavior on opacity {
        enabled: !VelmoMotion.reduceMotion
        NumberAnimation { duration: toast.fadeDuration; easing.type: Easing.Bezier; easing.bezierCurve: SystemStyle.easeOut }
    }

    Component.onCompleted: {
        shown = true
        autoClose.start()
    }
    Timer {
        id: autoClose
        interval: 6000
        onTriggered: toast.close()
    }
    Timer {
        id: dismissLater
        interval: 220
        onTriggered: toast.dismissed()
    }

    SoftShadow {
        blurRadius: 18
        offsetY: 8
        shapeRadius: 16
        color: Qt.rgba(0, 0, 0, 0.22)
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: SystemStyle.regularMaterial
        border.width: 0.75
        border.color: AppTheme.glassHighlight
    }
    Row {
        id: row
        x: 14
        y: 14
        spacing: 12
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "sparkles"
            size: 18
            color: AppTheme.accentBright
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: 260
            spacing: 2
            Text {
                objectName: "savingsTitle"
                width: parent.width
                text: DesignText.savingsLabel(toast.tier) + qsTr(" estimated schema tokens reduced")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pointSize: VelmoMetrics.points(13.5)
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
            }
            Text {
                width: parent.width
                text: qsTr("Compared with loading all measured tool schemas upfront. Actual usage depends on your client.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pointSize: VelmoMetrics.points(11.5)
                color: AppTheme.secondaryText
            }
        }
        T.Button {
            objectName: "dismissSavings"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 24
            implicitHeight: 24
            Accessible.name: qsTr("Dismiss")
            background: Rectangle {
                radius: 12
                color: AppTheme.fillSubtle
            }
            contentItem: SymbolIcon {
                name: "xmark"
                size: 10
                color: AppTheme.tertiaryText
            }
            onClicked: toast.close()
        }
    }
}
