import QtQuick
import Velmo

// How to fix one finding by hand: why, four numbered steps naming the file,
// server and variable (never a value), and the file in the file manager.
Column {
    id: guideView

    objectName: "manualFixGuide"
    property var guide: ({})

    signal revealRequested()

    // Its measures are fixed, not taken from its parents: the popover that
    // holds it may hand it to a new parent item as it closes.
    readonly property real textWidth: 360 - 32

    width: 360
    padding: 16
    spacing: 12

    Column {
        width: guideView.textWidth
        spacing: 3
        Text {
            text: qsTr("Fix by hand")
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: AppTheme.primaryText
        }
        Text {
            objectName: "guideReason"
            width: guideView.textWidth
            text: guideView.guide.reason ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: AppTheme.secondaryText
        }
    }
    Column {
        width: guideView.textWidth
        spacing: 8
        Repeater {
            model: guideView.guide.steps ?? []
            Row {
                required property string modelData
                required property int index
                width: guideView.textWidth
                spacing: 8
                Rectangle {
                    width: 16
                    height: 16
                    radius: 8
                    color: AppTheme.fillSubtle
                    Text {
                        anchors.centerIn: parent
                        text: index + 1
                        textFormat: Text.PlainText
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        color: AppTheme.secondaryText
                    }
                }
                Text {
                    objectName: "guideStep" + index
                    width: guideView.textWidth - 24
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 11
                    color: AppTheme.primaryText
                }
            }
        }
    }
    Rectangle {
        width: guideView.textWidth
        height: 1
        color: AppTheme.hairline
    }
    GlassButton {
        objectName: "revealFromGuide"
        compact: true
        symbol: "magnifyingglass"
        text: qsTr("Reveal File in the File Manager")
        onClicked: guideView.revealRequested()
    }
}
