import QtQuick
import Velmo

// A menu field whose face always shows `current`, the view model's value:
// a choice is handed on through `activated`, and the face follows the view
// model again afterwards, also when the view model changes the value itself.
ThemedMenuField {
    id: field

    property var current

    selection: current
    onActivated: selection = Qt.binding(() => field.current)
}
