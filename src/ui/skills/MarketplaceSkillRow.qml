import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmo

// One skill of the catalog: its name and summary, its stars, and its state
// action: update when a newer version is known, else the installed label,
// else download.
SkillListRow {
    id: row

    required property var skill
    signal download()

    readonly property string action: skill.action

    objectName: "marketplaceSkillRow-" + skill.id
    symbol: "square.and.arrow.down.fill"
    name: skill.name
    summary: skill.summary
    implicitHeight: 64
    summaryLines: 2
    summarySize: 11.2
    nameSpacing: 3
    minimumGap: 8
    textTakesSpareWidth: true
    Accessible.role: Accessible.Button

    SkillStarsBadge {
        visible: row.skill.starsLabel !== null && row.skill.starsLabel !== undefined && row.skill.starsLabel !== ""
        label: visible ? row.skill.starsLabel : ""
    }
    StatusText {
        objectName: "installedState"
        visible: row.action === "installed"
        text: qsTr("Installed")
        color: AppTheme.healthy
    }
    T.Button {
        id: actionButton
        objectName: row.action === "update" ? "updateSkill" : "downloadSkill"
        // The list is the Tab stop, not each row's button.
        focusPolicy: Qt.NoFocus
        visible: row.action !== "installed"
        implicitWidth: 27
        implicitHeight: 27
        padding: 0
        Accessible.name: (row.action === "update" ? qsTr("Update ") : qsTr("Download ")) + row.skill.name
        onClicked: row.download()
        contentItem: SymbolIcon {
            name: row.action === "update" ? "arrow.triangle.2.circlepath" : "arrow.down.to.line.compact"
            size: 11.5
            color: row.action === "update" ? AppTheme.primaryText : AppTheme.buttonProminentInk
        }
        background: Item {
            SoftShadow {
                visible: row.action !== "update"
                blurRadius: 8
                offsetY: 2.5
                shapeRadius: width / 2
                color: AppTheme.buttonShadow
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: AppTheme.buttonProminentFill
                border.width: row.action !== "update" ? 1 : 0
                border.color: Qt.rgba(0, 0, 0, 0.06)
            }
            FocusRing {
                shown: actionButton.visualFocus
                controlRadius: width / 2
            }
        }
        ThemedToolTip {
            shown: actionButton.hovered
            text: row.action === "update" ? qsTr("Update skill") : qsTr("Download skill")
        }
    }
}
