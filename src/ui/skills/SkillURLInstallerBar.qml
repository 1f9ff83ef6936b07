import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmo

// The bar at the head of the installed list into which a GitHub link to a
// skill is pasted: it judges the link on every keystroke, installs only a
// valid one while nothing else runs, and shows the store's progress and
// outcome of the last install from a link.
InsetPanel {
    id: bar

    property alias urlText: field.text
    property var status
    property bool busy: false
    signal install()

    readonly property var messageLine: SkillURLInstallerBarViewModel.messageLine(status, urlText)
    readonly property string indicator: SkillURLInstallerBarViewModel.indicator(status, urlText)
    readonly property bool canInstall: SkillURLInstallerBarViewModel.canInstall(urlText, busy)
    // Whether the keyboard's focus is on the Skills page this bar is part of.
    readonly property bool focusIsOnItsPage: {
        for (let item = Window.activeFocusItem; item; item = item.parent)
            if (item.objectName === "page-Skills") return true
        return false
    }
    // Every change of the status and of the verdict is animated for 0.16 s.
    readonly property motionPreset change: VelmoMotion.easeOut(160)

    function submit() {
        if (canInstall) install()
    }

    cornerRadius: 10
    implicitHeight: column.implicitHeight + column.anchors.topMargin + column.anchors.bottomMargin

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        // 9 points above and below with the message line, 8 without.
        anchors.topMargin: 8 + messageReveal.progress
        anchors.bottomMargin: 8 + messageReveal.progress
        spacing: 7

        RowLayout {
            Layout.fillWidth: true
            spacing: 9

            Row {
                spacing: 4
                Accessible.ignored: true
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.right"
                    size: 11.5
                    color: AppTheme.accentBright
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "skill add"
                    textFormat: Text.PlainText
                    font.family: SystemStyle.monospaceFamily
                    font.pointSize: VelmoMetrics.points(11.5)
                    font.weight: Font.DemiBold
                    color: AppTheme.accentBright
                }
            }
            T.TextField {
                id: field
                objectName: "skillURLField"
                Layout.fillWidth: true
                Layout.preferredHeight: 18
                enabled: !bar.busy
                padding: 0
                verticalAlignment: TextInput.AlignVCenter
                font.family: SystemStyle.monospaceFamily
                font.pointSize: VelmoMetrics.points(11.5)
                color: AppTheme.primaryText
                opacity: enabled ? 1 : 0.6
                selectionColor: Qt.rgba(AppTheme.interactive.r, AppTheme.interactive.g, AppTheme.interactive.b, 0.35)
                selectedTextColor: AppTheme.primaryText
                Accessible.name: qsTr("GitHub skill URL")
                onAccepted: bar.submit()

                Text {
                    anchors.fill: parent
                    visible: field.length === 0 && field.preeditText === ""
                    text: qsTr("Paste a GitHub repository or skill-folder URL")
                    textFormat: Text.PlainText
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    font: field.font
                    color: AppTheme.tertiaryText
                }
                FocusRing {
                    anchors.margins: -5
                    shown: field.activeFocus
                    controlRadius: 5
                }
            }
            Item {
                objectName: "linkIndicator"
                readonly property string kind: bar.indicator
                implicitWidth: kind === "none" ? 0 : 15
                implicitHeight: 15
                visible: kind !== "none"
                // A new verdict fades in over 0.16 s.
                onKindChanged: if (!VelmoMotion.reduceMotion) verdictFade.restart()
                PresetAnimation on opacity {
                    id: verdictFade
                    running: false
                    preset: bar.change
                    from: 0
                    to: 1
                }
                ChromaticOrbitLoader {
                    visible: parent.kind === "loader"
                    anchors.centerIn: parent
                    size: 15
                }
                SymbolIcon {
                    visible: parent.kind === "valid" || parent.kind === "invalid"
                    anchors.centerIn: parent
                    name: parent.kind === "valid" ? "checkmark.circle.fill" : "exclamationmark.circle.fill"
                    size: 12
                    color: parent.kind === "valid" ? AppTheme.healthy : AppTheme.warning
                }
            }
            GlassButton {
                objectName: "installSkillFromURL"
                prominent: true
                compact: true
                text: qsTr("Install")
                enabled: bar.canInstall
                onClicked: bar.install()
                // The page's default button: Return installs a valid link
                // from wherever the focus is on the page, as a press would.
                // Return typed elsewhere (the command bar's field) stays
                // with what has the focus.
                Shortcut {
                    objectName: "installShortcut"
                    sequence: "Return"
                    enabled: bar.canInstall && bar.visible && bar.focusIsOnItsPage
                    onActivated: bar.install()
                }
            }
        }

        // The line comes and goes with a fade and a slide from the top
        // edge, the bar growing and shrinking with it, over 0.16 s.
        RevealArea {
            id: messageReveal
            objectName: "linkMessageReveal"
            Layout.fillWidth: true
            shown: messageRow.givenLine !== null

            RowLayout {
                id: messageRow
                objectName: "linkMessage"
                readonly property var givenLine: bar.messageLine ? bar.messageLine : null
                // The last line shown, kept while the line fades away.
                property var heldLine: null
                onGivenLineChanged: if (givenLine) heldLine = givenLine
                readonly property var shownLine: givenLine ? givenLine : heldLine
                readonly property string message: shownLine ? shownLine.message : ""
                readonly property color tint: shownLine ? AppTheme[shownLine.tone] : AppTheme.secondaryText
                width: parent.width
                spacing: 6
                SymbolIcon {
                    objectName: "linkMessageSymbol"
                    name: messageRow.shownLine ? messageRow.shownLine.symbol : ""
                    size: 10.5
                    color: messageRow.tint
                    Behavior on color { enabled: !VelmoMotion.reduceMotion; PresetColorAnimation { preset: bar.change } }
                }
                Text {
                    id: messageText
                    objectName: "linkMessageText"
                    Layout.fillWidth: true
                    text: messageRow.message
                    textFormat: Text.PlainText
                    font.pointSize: VelmoMetrics.points(10.5)
                    font.weight: Font.Medium
                    color: messageRow.tint
                    Behavior on color { enabled: !VelmoMotion.reduceMotion; PresetColorAnimation { preset: bar.change } }
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    // Read out whole, however far the line is cut.
                    Accessible.role: Accessible.StaticText
                    Accessible.name: messageRow.message
                    HoverHandler { id: messageHover }
                    ThemedToolTip {
                        shown: messageHover.hovered
                        text: messageRow.message
                    }
                }
            }
        }
    }
}
