import QtQuick
import QtTest
import Velmo

// A GitHub link typed into the page's bar installs the skill from the
// stand-in GitHub; it then shows in the library, selected, and the page's
// sync copies it into a client's skill folder.
Item {
    id: container

    width: 1200
    height: 760

    Component {
        id: pageComponent
        SkillsView {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "SkillLinkInstall"
        when: windowShown

        readonly property string document: "---\nname: pdf\ndescription: Reads PDFs.\n---\n# PDF\n"

        function init() {
            fixture.reset()
            Store.selection = Section.Skills
            fixture.setLibrarySkills([])
            github.setFiles({ "skills/pdf/SKILL.md": document })
        }

        function test_aTypedLinkInstallsShowsAndSyncs() {
            const page = createTemporaryObject(pageComponent, container)
            const bar = findChild(page, "skillURLBar")
            const field = findChild(bar, "skillURLField")
            mouseClick(field)
            keySequence("ctrl+a")
            field.text = "https://github.com/acme/pdf-skills/tree/main/skills/pdf"
            compare(findChild(bar, "linkMessageText").text, "Valid GitHub skill folder link. Ready to install.")
            keyClick(Qt.Key_Return)
            verify(Store.isWorkspaceBusy, "Return starts the install")
            compare(findChild(bar, "linkMessageText").text, "Inspecting the repository and downloading the skill folder...")
            verify(!field.enabled, "the field waits while the install runs")

            fixture.runUntilIdle()
            compare(findChild(bar, "linkMessageText").text, "Installed pdf. Sync clients when ready.")
            const row = findChild(page, "installedSkillRow-pdf")
            verify(row, "the skill is in the library")
            verify(row.selected, "and chosen")
            compare(findChild(page, "installedCount").text, "1 skill")

            mouseClick(findChild(page, "syncSkills"))
            fixture.runUntilIdle()
            compare(homeFiles.text(".claude/skills/pdf/SKILL.md"), document)
            tryCompare(findChild(findChild(page, "deployment-Claude Code"), "deploymentState"), "word", "Synced")

            field.text = ""
            verify(!findChild(bar, "linkMessage").visible, "editing the link clears the outcome")
        }
    }
}
