import QtQuick
import Velmo

// A page whose screen is not built yet: its symbol and title, centred, and
// a line saying so. Anything more (a button) goes below as children. Tab
// stops on the page itself, so the keyboard reaches it as it will reach a
// built page's controls; only the keyboard can focus it, so its ring shows
// whenever it has the focus.
Item {
    id: page

    property string symbol
    property string title
    default property alias extra: more.data

    activeFocusOnTab: true
    Accessible.role: Accessible.Pane
    Accessible.name: title

    FocusRing {
        anchors.margins: 6
        shown: page.activeFocus
        controlRadius: 10
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 10

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            radius: 16
            color: AppTheme.fillSubtle
            border.width: 1
            border.color: AppTheme.border
            SymbolIcon {
                anchors.centerIn: parent
                name: page.symbol
                size: 24
                color: AppTheme.secondaryText
            }
        }
        ShellLabel {
            objectName: "placeholderTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: page.title
            size: 17
            font.weight: Font.DemiBold
        }
        ShellLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("This page is not built yet.")
            size: 12
            color: AppTheme.secondaryText
        }
        Item {
            id: more
            anchors.horizontalCenter: parent.horizontalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }
}
