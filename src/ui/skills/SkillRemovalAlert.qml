import QtQuick
import Velmo

// The question before a library skill is removed, while the skills page
// has asked for it (its arguments: the skill's id and name). Every way out
// closes it first; only the destructive choice then asks the store to
// remove the skill, which refuses with a notice while another operation
// runs.
ModalAlert {
    id: alert

    readonly property bool asked: PageSheets.requested === PageSheets.SkillRemoval
    readonly property string skillID: asked ? (PageSheets.arguments.skillID ?? "") : ""
    readonly property string skillName: asked ? (PageSheets.arguments.name ?? "") : ""

    function withdraw() { PageSheets.dismiss(PageSheets.SkillRemoval) }

    requested: asked
    title: qsTr("Remove Skill?")
    message: skillName + qsTr(" will be backed up, then removed from the canonical library and every supported client skill folder.")
    onDismissRequested: withdraw()

    buttons: Row {
        spacing: 8
        GlassButton {
            objectName: "cancelSkillRemoval"
            text: qsTr("Cancel")
            onClicked: alert.withdraw()
        }
        GlassButton {
            objectName: "confirmSkillRemoval"
            destructive: true
            text: qsTr("Remove from Velmo and Clients")
            onClicked: {
                const id = alert.skillID
                alert.withdraw()
                Store.removeSkill(id)
            }
        }
    }
}
