import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmo

// One skill of the library: its name, summary and how many client folders
// hold it, and the button that asks to remove it.
SkillListRow {
    id: row

    required property var skill
    signal remove()

    objectName: "installedSkillRow-" + skill.name
    symbol: "lightbulb.max.fill"
    name: skill.name
    summary: skill.summary
    implicitHeight: 60

    Text {
        objectName: "skillScope"
        text: row.skill.scope
        textFormat: Text.PlainText
        font.pointSize: VelmoMetrics.points(11.5)
        color: AppTheme.secondaryText
        maximumLineCount: 1
    }
    T.Button {
        id: removeButton
        objectName: "removeSkill"
        // The list is the Tab stop, not each row's button.
        focusPolicy: Qt.NoFocus
        implicitWidth: 27
        implicitHeight: 27
        padding: 0
        Accessible.name: qsTr("Remove ") + row.skill.name + qsTr(" from ") + "Velmo" + qsTr(" and clients")
        onClicked: row.remove()
        contentItem: SymbolIcon {
            name: "trash"
            size: 11.5
            color: SystemStyle.systemRed
        }
        background: FocusRing {
            shown: removeButton.visualFocus
            controlRadius: 6
        }
        ThemedToolTip {
            shown: removeButton.hovered
            text: qsTr("Remove from ") + "Velmo" + qsTr(" and clients")
        }
    }
}
