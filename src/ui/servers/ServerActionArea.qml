import QtQuick
import Velmo

// The foot of the summary card: "Connect" for a global package, the
// adoption box for a server found in a client, otherwise the action bar
// (the primary check, then deactivate, edit, duplicate and remove).
Item {
    id: area

    required property ServerInspectorViewModel inspector

    implicitHeight: form.item ? form.item.implicitHeight : 0

    Loader {
        id: form
        width: parent.width
        sourceComponent: area.inspector.actionForm === "connect" ? connectForm
                       : area.inspector.actionForm === "adoption" ? adoptionBox : actionBar
    }

    Component {
        id: connectForm
        InspectorActionButton {
            objectName: "connectAction"
            width: parent ? parent.width : implicitWidth
            title: qsTr("Connect")
            symbol: "link.badge.plus"
            onClicked: area.inspector.connectPackage()
        }
    }

    Component {
        id: adoptionBox
        Rectangle {
            implicitHeight: adoptionColumn.implicitHeight + 20
            radius: 8
            color: AppTheme.fillSubtle
            border.width: 1
            border.color: AppTheme.border
            Column {
                id: adoptionColumn
                x: 10
                y: 10
                width: parent.width - 20
                spacing: 8
                InspectorActionButton {
                    objectName: "manageAction"
                    width: parent.width
                    title: qsTr("Manage with Velmo")
                    symbol: "square.and.arrow.down.fill"
                    iconTint: AppTheme.interactive
                    labelTint: AppTheme.interactive
                    disabled: area.inspector.manageDisabled
                    onClicked: area.inspector.manage()
                }
                Text {
                    width: parent.width
                    text: qsTr("Copies this definition into Velmo. The source MCP Client stays unchanged until you review, activate, and sync.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pointSize: VelmoMetrics.points(10.5)
                    color: AppTheme.secondaryText
                }
            }
        }
    }

    Component {
        id: actionBar
        Rectangle {
            objectName: "actionBar"
            implicitHeight: buttons.implicitHeight
            radius: 8
            color: AppTheme.fillSubtle
            border.width: 1
            border.color: AppTheme.border

            Row {
                id: buttons
                readonly property int buttonCount: area.inspector.isActive ? 5 : 4
                readonly property real buttonWidth: (width - (buttonCount - 1)) / buttonCount
                width: parent.width

                InspectorActionButton {
                    objectName: "primaryAction"
                    width: buttons.buttonWidth
                    title: area.inspector.primaryTitle
                    symbol: area.inspector.primarySymbol
                    iconTint: area.inspector.primaryQuiet ? AppTheme.secondaryText : AppTheme.interactive
                    labelTint: area.inspector.primaryQuiet ? AppTheme.primaryText : AppTheme.interactive
                    disabled: area.inspector.primaryDisabled
                    onClicked: area.inspector.runPrimaryAction()
                }
                ActionDivider { visible: area.inspector.isActive }
                InspectorActionButton {
                    objectName: "deactivateAction"
                    visible: area.inspector.isActive
                    width: buttons.buttonWidth
                    title: qsTr("Deactivate")
                    symbol: "pause.circle.fill"
                    onClicked: area.inspector.deactivate()
                }
                ActionDivider {}
                InspectorActionButton {
                    objectName: "editAction"
                    width: buttons.buttonWidth
                    title: qsTr("Edit")
                    symbol: "pencil"
                    onClicked: area.inspector.edit()
                }
                ActionDivider {}
                InspectorActionButton {
                    objectName: "duplicateAction"
                    width: buttons.buttonWidth
                    title: qsTr("Duplicate")
                    symbol: "square.on.square"
                    onClicked: area.inspector.duplicate()
                }
                ActionDivider {}
                InspectorActionButton {
                    objectName: "removeAction"
                    width: buttons.buttonWidth
                    title: qsTr("Remove")
                    symbol: "trash"
                    iconTint: AppTheme.error
                    labelTint: AppTheme.error
                    onClicked: area.inspector.remove()
                }
            }
        }
    }

    component ActionDivider: Rectangle {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        width: 1
        height: 30
        color: AppTheme.border
    }
}
