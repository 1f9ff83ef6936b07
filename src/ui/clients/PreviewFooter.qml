import QtQuick
import Velmo

// The bottom row of a deployment preview sheet: Cancel, the progress and
// the last error, why applying is blocked, and Apply (or Close when the
// file already matches). `preview` is DeploymentPreviewViewModel.content.
Item {
    id: footer

    property var preview: ({})
    signal cancelRequested()
    signal applyRequested()

    readonly property bool closes: (preview.closing ?? "close") === "close"

    height: 27 + 28

    GlassButton {
        objectName: "cancelPreview"
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        visible: footer.preview.showsCancel ?? false
        compact: true
        text: qsTr("Cancel")
        onClicked: footer.cancelRequested()
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        ActivitySpinner {
            objectName: "previewBusy"
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            visible: footer.preview.busy ?? false
        }
        Row {
            objectName: "previewError"
            anchors.verticalCenter: parent.verticalCenter
            visible: (footer.preview.error ?? "") !== ""
            spacing: 5
            SymbolIcon { anchors.verticalCenter: parent.verticalCenter; name: "xmark.octagon.fill"; size: 11; color: AppTheme.error }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 300)
                text: footer.preview.error ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pointSize: VelmoMetrics.points(10.5)
                font.weight: Font.Medium
                color: AppTheme.error
                HoverHandler { id: errorHover }
                ThemedToolTip { shown: errorHover.hovered; text: footer.preview.error ?? "" }
            }
        }
        FooterLabel {
            objectName: "keyAccessHint"
            visible: footer.preview.showsKeyAccessHint ?? false
            symbol: "lock.fill"
            text: qsTr("Allow key access above to continue")
            tint: AppTheme.warning
        }
        FooterLabel {
            objectName: "alreadyInSync"
            visible: footer.closes
            symbol: "checkmark.seal.fill"
            text: qsTr("Already in sync")
            tint: AppTheme.healthy
        }
        GlassButton {
            objectName: "applyPreview"
            anchors.verticalCenter: parent.verticalCenter
            compact: true
            prominent: true
            text: footer.closes ? qsTr("Close") : (footer.preview.applyTitle ?? "")
            enabled: footer.closes || (footer.preview.canApply ?? false)
            onClicked: footer.closes ? footer.cancelRequested() : footer.applyRequested()
        }
    }

    component FooterLabel: Row {
        property string symbol
        property string text
        property color tint
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        spacing: 5
        SymbolIcon { anchors.verticalCenter: parent.verticalCenter; name: parent.symbol; size: 11; color: parent.tint }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.text
            font.pointSize: VelmoMetrics.points(10.5)
            font.weight: Font.Medium
            color: parent.tint
        }
    }
}
