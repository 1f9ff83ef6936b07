import QtQuick
import QtQuick.Controls.Basic as Basic

// The vertical scroll area of the setup's longer pages, its indicator
// shown whenever the content is taller than the area.
Basic.ScrollView {
    id: area

    default property alias content: column.data

    contentWidth: availableWidth
    contentHeight: column.implicitHeight
    clip: true
    Basic.ScrollBar.vertical.policy: contentHeight > height ? Basic.ScrollBar.AlwaysOn : Basic.ScrollBar.AlwaysOff

    Column {
        id: column
        width: area.availableWidth - 10
    }
}
