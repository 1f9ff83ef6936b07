import QtQuick
import QtQuick.Controls.Basic as Basic
import Velmo

// The redacted line diff of a configuration: the header with its legend,
// then the folded diff, the two whole files side by side when a diff would
// cost too much, or a message. `diff` is a ConfigDiffModel, which works off
// the main thread; until it is ready the area says so.
Item {
    id: view

    required property ConfigDiffModel diff

    objectName: "configDiffView"

    component Legend: Row {
        property string symbol
        property string word
        property color tint
        spacing: 4
        SymbolIcon { anchors.verticalCenter: parent.verticalCenter; name: parent.symbol; size: 10; color: parent.tint }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.word
            font.pointSize: VelmoMetrics.points(11)
            color: parent.tint
        }
    }

    Item {
        id: header
        width: parent.width
        height: 32
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Unified diff")
            font.pointSize: VelmoMetrics.points(11)
            font.weight: Font.DemiBold
            color: AppTheme.secondaryText
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Legend { symbol: "plus"; word: qsTr("added"); tint: AppTheme.healthy }
            Legend { symbol: "minus"; word: qsTr("removed"); tint: SystemStyle.systemRed }
        }
    }
    Rectangle {
        id: rule
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: AppTheme.border
    }

    Item {
        id: area
        anchors.top: rule.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Text {
            objectName: "diffMessage"
            anchors.centerIn: parent
            width: Math.min(360, parent.width - 24)
            visible: view.diff.presentation !== "precise" && view.diff.presentation !== "large"
            text: view.diff.presentation === "loading" ? qsTr("Preparing the diff…") : view.diff.message
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pointSize: VelmoMetrics.points(11.5)
            color: AppTheme.secondaryText
        }

        ListView {
            id: rows
            objectName: "diffRows"
            anchors.fill: parent
            visible: view.diff.presentation === "precise"
            clip: true
            model: view.diff
            topMargin: 8
            bottomMargin: 8
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AlwaysOn }
            delegate: Rectangle {
                id: line
                required property string kind
                required property string prefix
                required property string text
                required property string gapTitle
                width: rows.width
                height: kind === "gap" ? gap.implicitHeight + 8 : content.implicitHeight + 3
                color: kind === "insert" ? Qt.rgba(AppTheme.healthy.r, AppTheme.healthy.g, AppTheme.healthy.b, 0.15)
                     : kind === "delete" ? Qt.rgba(SystemStyle.systemRed.r, SystemStyle.systemRed.g, SystemStyle.systemRed.b, 0.11)
                     : kind === "gap" ? AppTheme.fillSubtle : "transparent"
                Row {
                    id: gap
                    visible: line.kind === "gap"
                    anchors.centerIn: parent
                    spacing: 6
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "ellipsis"
                        size: 11
                        color: AppTheme.tertiaryText
                    }
                    Text {
                        objectName: "gapTitle"
                        text: line.gapTitle
                        font.pointSize: VelmoMetrics.points(10.5)
                        font.weight: Font.Medium
                        color: AppTheme.tertiaryText
                    }
                }
                Row {
                    id: content
                    visible: line.kind !== "gap"
                    x: 12
                    y: 1.5
                    width: parent.width - 24
                    spacing: 8
                    Text {
                        width: 10
                        text: line.prefix
                        font.family: SystemStyle.monospaceFamily
                        font.pointSize: VelmoMetrics.points(10.5)
                        color: line.kind === "insert" ? AppTheme.healthy
                             : line.kind === "delete" ? SystemStyle.systemRed : AppTheme.tertiaryText
                    }
                    TextEdit {
                        objectName: "diffLineText"
                        width: parent.width - 18
                        text: line.text
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.WrapAnywhere
                        font.family: SystemStyle.monospaceFamily
                        font.pointSize: VelmoMetrics.points(10.5)
                        color: line.kind === "equal" ? AppTheme.secondaryText : AppTheme.primaryText
                    }
                }
            }
        }

        // Built only for a file too large to diff.
        Loader {
            anchors.fill: parent
            active: view.diff.presentation === "large"
            asynchronous: true
            sourceComponent: LargeConfigurationFallback {
                current: view.diff.currentText
                proposed: view.diff.proposedText
            }
        }
    }
}
