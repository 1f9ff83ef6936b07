import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Velmo

// A pop-up menu in the field look: the face shows the current selection
// (even one that is not among the options); choosing an item sets
// `selection` and emits `activated`.
T.Button {
    id: field

    property var options: []
    property var label: function (option) { return String(option) }
    // A function from option to symbol name, or null for no symbols.
    property var symbol: null
    property var selection
    // Options that end a group: a hairline follows each in the menu.
    property var groupEnds: []

    // The pop-up, for tests that walk its items.
    readonly property alias menuPopup: menu

    signal activated(var option)

    implicitWidth: 220
    implicitHeight: 34
    leftPadding: 11
    rightPadding: 11
    Accessible.role: Accessible.ComboBox
    Accessible.name: label(selection)

    background: Rectangle {
        radius: 9
        color: AppTheme.inset
        border.width: 1
        border.color: AppTheme.border
    }

    contentItem: Row {
        spacing: 8
        SymbolIcon {
            visible: field.symbol !== null
            anchors.verticalCenter: parent.verticalCenter
            name: field.symbol ? field.symbol(field.selection) : ""
            size: 12
            font.weight: Font.Medium
            color: AppTheme.secondaryText
        }
        Text {
            objectName: "menuFieldLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: field.availableWidth - chevron.width - 14 - (field.symbol !== null ? 20 : 0)
            text: field.label(field.selection)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 13
            color: AppTheme.primaryText
        }
        SymbolIcon {
            id: chevron
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.up.chevron.down"
            size: 9.5
            color: AppTheme.tertiaryText
        }
    }

    onClicked: menu.open()

    Basic.Menu {
        id: menu
        objectName: "menuFieldMenu"
        y: field.height + 4
        width: field.width
        background: PopupPanel {
            radius: 9
        }
        MenuItemInstantiator {
            menu: menu
            model: field.options
            delegate: Basic.MenuItem {
                id: item
                required property int index
                required property var modelData
                readonly property bool endsGroup: field.groupEnds.indexOf(modelData) >= 0
                readonly property real groupGap: endsGroup ? groupLine.height + 8 : 0
                text: field.label(modelData)
                bottomPadding: padding + groupGap
                bottomInset: groupGap
                contentItem: Row {
                    spacing: 8
                    SymbolIcon {
                        visible: field.symbol !== null
                        anchors.verticalCenter: parent.verticalCenter
                        name: field.symbol ? field.symbol(item.modelData) : ""
                        size: 12
                        color: AppTheme.secondaryText
                    }
                    Text {
                        objectName: "menuItemLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: item.text
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: AppTheme.primaryText
                    }
                }
                background: Rectangle {
                    color: item.highlighted ? AppTheme.fillHover : "transparent"
                    radius: 6
                }
                // The same hairline as a separator between menu groups.
                Rectangle {
                    id: groupLine
                    objectName: "menuGroupLine"
                    visible: item.endsGroup
                    x: 8
                    y: item.height - 4 - height
                    width: item.width - 16
                    height: 1
                    color: AppTheme.border
                }
                onTriggered: {
                    field.selection = item.modelData
                    field.activated(item.modelData)
                }
            }
        }
    }
}
