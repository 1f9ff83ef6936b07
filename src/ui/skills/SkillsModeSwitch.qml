import QtQuick
import QtQuick.Layouts
import Velmo

// The page's two modes, Installed and Browse, as a segmented control.
GlassSegmented {
    required property SkillsViewModel skillsModel

    objectName: "skillsModeSwitch"
    Layout.preferredWidth: 184
    Accessible.name: qsTr("Skill library mode")
    options: [SkillsViewModel.Installed, SkillsViewModel.Browse]
    label: mode => mode === SkillsViewModel.Browse ? qsTr("Browse") : qsTr("Installed")
    selection: skillsModel.mode
    onActivated: option => skillsModel.mode = option
}
