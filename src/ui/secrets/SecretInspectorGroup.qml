import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Velmo

// A group of the key inspector: a header that opens and closes it and, while
// open, its content on an inset panel.
Column {
    id: group

    property string title
    property bool open: false
    default property alias content: body.data

    signal toggled()

    width: parent ? parent.width : 0
    spacing: 7

    T.Button {
        id: header
        objectName: "groupHeader-" + group.title
        width: parent.width
        implicitHeight: 22
        leftPadding: 4
        rightPadding: 4
        Accessible.name: group.title
        Accessible.description: group.open ? qsTr("Expanded") : qsTr("Collapsed")
        onClicked: group.toggled()
        background: FocusRing {
            shown: header.visualFocus
            controlRadius: 6
        }
        contentItem: RowLayout {
            spacing: 7
            SymbolIcon {
                name: "chevron.right"
                size: 8.5
                color: AppTheme.tertiaryText
                rotation: group.open ? 90 : 0
                Behavior on rotation {
                    NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
                }
            }
            Text {
                Layout.fillWidth: true
                text: group.title.toUpperCase()
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(10.8)
                font.weight: Font.DemiBold
                font.letterSpacing: 0.5
                color: AppTheme.secondaryText
            }
        }
    }

    InsetPanel {
        objectName: "groupContent-" + group.title
        visible: group.open
        width: parent.width
        height: body.implicitHeight
        cornerRadius: 10
        Column {
            id: body
            width: parent.width
        }
    }
}
