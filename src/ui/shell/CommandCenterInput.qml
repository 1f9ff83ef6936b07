import QtQuick
import QtQuick.Templates as T
import Velmo

// The command center's input row on glass: the search field over the
// store's search text, the clear button, the key hints and the run button.
// The field runs the selected row on Return and moves the selection with
// the arrow keys.
CommandBarGlow {
    id: input

    required property BottomCommandBarViewModel logic
    readonly property Item field: searchField
    readonly property bool hasResults: logic.results.length > 0

    cornerRadius: 23
    active: true
    height: 58

    GlassCommandBar {
        anchors.fill: parent
        cornerRadius: 23

        SymbolIcon {
            id: leadingSymbol
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            name: "sparkle.magnifyingglass"
            size: 13
            color: AppTheme.accentBright
        }
        T.TextField {
            id: searchField
            objectName: "commandSearchField"
            anchors.left: leadingSymbol.right
            anchors.leftMargin: 11
            anchors.right: trailing.left
            anchors.rightMargin: 11
            anchors.verticalCenter: parent.verticalCenter
            height: 30
            padding: 0
            verticalAlignment: TextInput.AlignVCenter
            font.pointSize: VelmoMetrics.points(13.5)
            color: AppTheme.primaryText
            selectionColor: Qt.rgba(AppTheme.interactive.r, AppTheme.interactive.g, AppTheme.interactive.b, 0.35)
            selectedTextColor: AppTheme.primaryText
            text: Store.searchText
            Accessible.name: input.logic.placeholder
            onTextEdited: Store.searchText = text
            onActiveFocusChanged: {
                input.logic.searchFocused = activeFocus
                if (activeFocus) ViewLog.commandBarFocused()
            }
            Keys.onUpPressed: input.logic.moveSelection(-1)
            Keys.onDownPressed: input.logic.moveSelection(1)
            Keys.onReturnPressed: input.logic.runSelectedResult()
            Keys.onEnterPressed: input.logic.runSelectedResult()

            ShellLabel {
                objectName: "commandSearchPlaceholder"
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                visible: searchField.length === 0 && searchField.preeditText === ""
                text: input.logic.placeholder
                size: 13.5
                color: Qt.rgba(AppTheme.secondaryText.r, AppTheme.secondaryText.g, AppTheme.secondaryText.b,
                               AppTheme.secondaryText.a * 0.8)
            }
        }
        Row {
            id: trailing
            anchors.right: parent.right
            anchors.rightMargin: 9
            anchors.verticalCenter: parent.verticalCenter
            spacing: 11

            T.Button {
                objectName: "commandClearButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: input.logic.showsClearButton
                focusPolicy: Qt.NoFocus
                implicitWidth: 16
                implicitHeight: 16
                Accessible.name: qsTr("Clear")
                onClicked: Store.searchText = ""
                contentItem: SymbolIcon {
                    name: "xmark.circle.fill"
                    size: 13
                    color: AppTheme.secondaryText
                }
            }
            CommandHint {
                anchors.verticalCenter: parent.verticalCenter
                symbols: ["chevron.up", "chevron.down"]
                help: qsTr("Move selection")
            }
            CommandHint {
                anchors.verticalCenter: parent.verticalCenter
                symbols: ["arrow.turn.down.left"]
                help: qsTr("Run selected result")
            }
            T.Button {
                id: runButton
                objectName: "commandRunButton"
                anchors.verticalCenter: parent.verticalCenter
                enabled: input.hasResults
                focusPolicy: Qt.NoFocus
                implicitWidth: 32
                implicitHeight: 32
                Accessible.name: qsTr("Run selected result")
                onClicked: input.logic.runSelectedResult()
                background: Rectangle {
                    radius: width / 2
                    color: Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, input.hasResults ? 0.88 : 0.42)
                    border.width: 1
                    border.color: Qt.rgba(AppTheme.accentBright.r, AppTheme.accentBright.g, AppTheme.accentBright.b, 0.36)
                }
                contentItem: SymbolIcon {
                    objectName: "commandRunSymbol"
                    name: input.logic.runSymbol
                    size: 13
                    color: "white"
                }
            }
        }
    }
}
