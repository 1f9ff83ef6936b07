import QtQuick
import QtQuick.Controls.Basic as Basic

// The vertical scroll area of the import pages, its indicator shown while
// the content is taller than the area.
Basic.ScrollView {
    id: area

    default property alias content: column.data

    contentWidth: availableWidth
    contentHeight: column.implicitHeight
    clip: true
    Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AsNeeded

    Column {
        id: column
        width: area.availableWidth - 10
    }
}
