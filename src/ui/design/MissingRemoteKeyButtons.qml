import QtQuick
import Velmo

// One compact button per missing key of a remote server (the first three).
// A click closes the presentation showing the buttons, then 0.35 s later
// asks the store for the key editor with that variable name filled in. The
// wait runs outside this view, so it completes even once the view is gone.
// The store is the application's `Store`, named here as the call's target
// so that the interface check sees the operation it calls.
Row {
    id: buttons

    property var names: []
    // Closes the presentation (sheet or popover) the buttons are shown in.
    signal dismissRequested()

    spacing: 8

    Repeater {
        model: buttons.names.slice(0, 3)
        GlassButton {
            required property string modelData
            objectName: "missingKey_" + modelData
            compact: true
            symbol: "plus"
            text: modelData
            labelSize: 11
            labelFont: Qt.font({ family: SystemStyle.monospaceFamily, pointSize: VelmoMetrics.points(11), weight: Font.DemiBold })
            onClicked: {
                buttons.dismissRequested()
                MainThreadTasks.invokeLater(Store, "beginAddingSecret", modelData, 350)
            }
        }
    }
}
