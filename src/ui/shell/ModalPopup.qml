import QtQuick
import Velmo

// A modal of the root host: a sheet frame the host shows while `shown`;
// the store's value decides when it is `requested`. Closing it while shown
// (its own buttons, or Escape where that is its Cancel) asks for
// `dismissRequested`, where the owner writes the store back;
// `closedAfterShowing` follows every close, whoever caused it.
SheetFrame {
    id: modal

    property bool requested
    property bool shown

    signal dismissRequested()
    signal closedAfterShowing()

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
    onClosed: {
        if (shown) dismissRequested()
        closedAfterShowing()
    }
}
