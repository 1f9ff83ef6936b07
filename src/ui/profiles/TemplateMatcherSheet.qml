import QtQuick
import Velmo

// The template matcher's body: the installed servers that meet the
// template's needs as checkboxes, a banner with "Add Server" for each need
// nothing meets, and "Create & Activate" for the checked servers.
Column {
    id: sheet

    property string templateID
    signal closeRequested()

    objectName: "templateMatcher"
    spacing: 16

    TemplateMatcherViewModel {
        id: matcher
        objectName: "templateMatcherViewModel"
        store: Store
        templateID: sheet.templateID
    }
    // The sheet's heading.
    readonly property string title: matcher.title

    // The sheet's Return, while "Create & Activate" may run.
    readonly property bool canCreate: matcher.canCreate
    function createAndActivate() {
        if (!matcher.canCreate) return
        matcher.createAndActivate()
        sheet.closeRequested()
    }

    Row {
        width: sheet.width
        spacing: 12
        RowIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: matcher.symbol
            active: true
            size: 40
        }
        Column {
            width: parent.width - 52
            spacing: 3
            Text {
                objectName: "matcherTitle"
                width: parent.width
                text: sheet.title
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                text: qsTr("%1 matched this template against your installed servers. Adjust the selection, then save.").arg("Velmo")
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(11.5)
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
            }
        }
    }

    Rectangle {
        width: sheet.width
        height: candidates.implicitHeight
        radius: 10
        color: AppTheme.inset
        border.width: 1
        border.color: AppTheme.border

        Column {
            id: candidates
            width: parent.width
            Repeater {
                model: matcher.candidates
                delegate: Item {
                    id: candidate
                    required property var modelData
                    required property int index
                    objectName: "candidate-" + modelData.serverName
                    width: candidates.width
                    height: 42
                    ThemedCheckBox {
                        objectName: "candidateCheck"
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        title: candidate.modelData.serverName
                        checked: candidate.modelData.checked
                        onToggled: matcher.setCandidateSelected(candidate.modelData.serverName, checked)
                        Text {
                            text: candidate.modelData.serverName
                            textFormat: Text.PlainText
                            font.pointSize: VelmoMetrics.points(12.5)
                            font.weight: Font.DemiBold
                            color: AppTheme.primaryText
                        }
                    }
                    Text {
                        objectName: "candidateNote"
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: candidate.modelData.note
                        textFormat: Text.PlainText
                        font.family: SystemStyle.monospaceFamily
                        font.pointSize: VelmoMetrics.points(10.5)
                        color: AppTheme.tertiaryText
                    }
                    Rectangle {
                        visible: candidate.index < matcher.candidates.length - 1
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: AppTheme.hairline
                    }
                }
            }
            Text {
                objectName: "noCandidates"
                visible: matcher.candidates.length === 0
                width: parent.width
                padding: 14
                text: qsTr("None of your installed servers match this template yet.")
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(11.5)
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
            }
        }
    }

    Repeater {
        model: matcher.gapHints
        delegate: Rectangle {
            id: gap
            required property string modelData
            objectName: "gapBanner"
            width: sheet.width
            height: Math.max(hint.implicitHeight, addServer.implicitHeight) + 24
            radius: 11
            color: Qt.rgba(AppTheme.warning.r, AppTheme.warning.g, AppTheme.warning.b, 0.08)
            border.width: 1
            border.color: Qt.rgba(AppTheme.warning.r, AppTheme.warning.g, AppTheme.warning.b, 0.25)

            SymbolIcon {
                id: gapMark
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "square.stack.3d.up.slash"
                size: 13
                color: AppTheme.warning
            }
            Text {
                id: hint
                anchors.left: gapMark.right
                anchors.leftMargin: 10
                anchors.right: addServer.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: gap.modelData
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(11.5)
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
            }
            GlassButton {
                id: addServer
                objectName: "gapAddServer"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                text: qsTr("Add Server")
                onClicked: {
                    sheet.closeRequested()
                    matcher.addServer()
                }
            }
        }
    }

    Item {
        width: sheet.width
        height: create.implicitHeight
        Text {
            objectName: "selectionCount"
            anchors.verticalCenter: parent.verticalCenter
            text: matcher.countText
            textFormat: Text.PlainText
            font.pointSize: VelmoMetrics.points(11.5)
            font.weight: Font.Medium
            color: AppTheme.secondaryText
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            GlassButton {
                objectName: "cancelTemplateMatcher"
                compact: true
                text: qsTr("Cancel")
                onClicked: sheet.closeRequested()
            }
            GlassButton {
                id: create
                objectName: "createFromTemplate"
                prominent: true
                compact: true
                enabled: matcher.canCreate
                text: qsTr("Create & Activate")
                onClicked: sheet.createAndActivate()
            }
        }
    }
}
