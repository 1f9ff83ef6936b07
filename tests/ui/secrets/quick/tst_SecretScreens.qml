import QtQuick
import QtTest
import Velmo

// The API Keys page and the key sheets on the real store: the list follows
// the filter, the editor fills itself from what the store proposes and
// hands its value on once, the sheets close only when the store says the
// work is done, a saved key goes on to the attach sheet it asked for, and
// the resolver hands a missing key to the editor.
Item {
    id: container

    width: 1200
    height: 760

    Component {
        id: pageComponent
        SecretsView {
            anchors.fill: parent
        }
    }
    Component {
        id: modalsComponent
        RootModals {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "SecretScreens"
        when: windowShown

        function init() {
            fixture.reset()
            // The page's panes take the widths of the API Keys section.
            Store.selection = Section.Secrets
        }

        function cleanup() {
            VelmoMotion.reduceMotion = true
            MotionClock.release()
        }
        function find(root, name) {
            const found = findChild(root, name)
            verify(found, name)
            return found
        }
        // The list makes its rows as it lays itself out: the row, once the
        // page is drawn with it in place.
        function shownRow(page, name) {
            tryVerify(() => findChild(page, name) !== null, 5000, name)
            waitForRendering(page)
            return find(page, name)
        }
        function type(field, text) {
            field.forceActiveFocus()
            for (const character of text) keyClick(character)
        }
        function openModals(host) {
            return host.modals.filter(modal => modal.visible).map(modal => modal.objectName)
        }

        function test_theFilterNarrowsTheListAndNamesItsEmptyState() {
            fixture.setSecrets(["OPENAI_API_KEY", "SENTRY_AUTH_TOKEN"], 1)
            const page = createTemporaryObject(pageComponent, container)
            verify(page)
            tryVerify(() => findChild(page, "secretRow-SENTRY_AUTH_TOKEN") !== null)
            const missing = find(page, "secretRow-SENTRY_AUTH_TOKEN")
            compare(missing.readinessLabel, "Missing")
            compare(find(page, "secretRow-OPENAI_API_KEY").readinessLabel, "Ready")
            verify(find(page, "secretRow-OPENAI_API_KEY").isSelected, "the first key stands for no choice")
            mouseClick(missing)
            compare(Store.selectedSecretID, fixture.secretID("SENTRY_AUTH_TOKEN"))
            verify(missing.isSelected)

            find(page, "keyFilter").choose(2)
            tryCompare(find(page, "secretsEmptyState"), "visible", true)
            compare(find(find(page, "secretsEmptyState"), "emptyTitle").text, "No scoped keys")
            compare(find(page, "inspectorTitle").text, "SENTRY_AUTH_TOKEN key",
                    "the inspector keeps the chosen key the filter hides")
            find(page, "keyFilter").choose(1)
            tryCompare(find(page, "secretsEmptyState"), "visible", false)
        }

        // Return on the focused list opens the selected key in the editor,
        // as the row's edit button does.
        function test_returnEditsTheSelectedKey() {
            fixture.setSecrets(["OPENAI_API_KEY", "SENTRY_AUTH_TOKEN"], 1)
            const page = createTemporaryObject(pageComponent, container)
            shownRow(page, "secretRow-SENTRY_AUTH_TOKEN")
            find(page, "secretListKeyboard").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Down)
            compare(Store.selectedSecretID, fixture.secretID("SENTRY_AUTH_TOKEN"))
            verify(!Store.showSecretEditor)
            keyClick(Qt.Key_Return)
            verify(Store.showSecretEditor, "the editor opens")
            compare(Store.editingSecret.id, fixture.secretID("SENTRY_AUTH_TOKEN"))
        }

        function pose(slot) {
            return { opacity: slot.opacity, x: slot.transform[0].x, y: slot.transform[0].y }
        }
        function shownTitle(slot) { return findChild(slot.item, "inspectorTitle").text }

        function test_anotherKeysDetailsReplaceTheOld() {
            fixture.setSecrets(["OPENAI_API_KEY", "SENTRY_AUTH_TOKEN"], 1)
            const page = createTemporaryObject(pageComponent, container)
            const other = shownRow(page, "secretRow-SENTRY_AUTH_TOKEN")
            const swap = find(page, "detailSwap")
            MotionClock.hold()
            VelmoMotion.reduceMotion = false
            const old = swap.shown
            mouseClick(other)
            wait(0)
            MotionClock.advance(0)
            const fresh = swap.shown
            compare([shownTitle(fresh), shownTitle(old)], ["SENTRY_AUTH_TOKEN key", "OPENAI_API_KEY key"])
            compare(pose(fresh), { opacity: 0, x: 12, y: 0 }, "they start unseen, 12 points to the trailing side")
            compare(pose(old), { opacity: 1, x: 0, y: 0 })
            MotionClock.advance(VelmoMotion.inspector.duration - 20)
            verify(fresh.opacity > 0 && fresh.opacity < 1)
            verify(old.opacity > 0 && old.opacity < 1 && old.transform[0].x < 0)
            MotionClock.advance(20)
            compare(pose(fresh), { opacity: 1, x: 0, y: 0 })
            compare(old.item, null)
            compare(old.transform[0].x, -7, "the old ones left 7 points to the leading side")
            verify(!swap.moving, "at rest nothing runs")
            VelmoMotion.reduceMotion = true
            mouseClick(find(page, "secretRow-OPENAI_API_KEY"))
            compare(shownTitle(swap.shown), "OPENAI_API_KEY key", "under reduced motion they change in the same frame")
            compare(pose(swap.shown), { opacity: 1, x: 0, y: 0 })
            compare(swap.leaving.item, null)
        }

        // A server row that comes fades in rising 8 points into its place; one
        // that goes fades out; when the store tells of the change the groups
        // below slide to their places.
        function test_usageRowsRiseInAndFadeOut() {
            fixture.setServerRecords([{ name: "alpha" }, { name: "beta" }])
            fixture.setSecrets(["OPENAI_API_KEY"], 1)
            fixture.setSecretServerUsages("OPENAI_API_KEY", ["alpha"])
            const page = createTemporaryObject(pageComponent, container)
            tryVerify(() => findChild(page, "serverUsage-alpha") !== null)
            waitForRendering(page)
            const list = find(page, "serverUsages")
            const projects = find(page, "groupHeader-Used by Projects")
            const duration = VelmoMotion.standard.duration
            compare(list.count, 1)
            const alpha = find(list, "serverUsage-alpha")
            const projectsAt = projects.mapToItem(page, 0, 0).y
            MotionClock.hold()
            VelmoMotion.reduceMotion = false

            fixture.setSecretServerUsages("OPENAI_API_KEY", ["alpha", "beta"])
            Store.workspaceNotice = "OPENAI_API_KEY attached to beta."
            list.forceLayout()
            waitForRendering(page)
            MotionClock.advance(0)
            const beta = find(list, "serverUsage-beta")
            compare(find(list, "serverUsage-alpha"), alpha, "the row that stays is the same row")
            compare([beta.opacity, beta.y], [0, 44 + 8], "the new row starts unseen 8 points below its place")
            compare(projects.mapToItem(page, 0, 0).y, projectsAt, "the groups below start where they stood")
            MotionClock.advance(duration - 20)
            verify(beta.opacity > 0 && beta.opacity < 1)
            verify(beta.y > 44 && beta.y < 52)
            MotionClock.advance(20)
            compare([beta.opacity, beta.y], [1, 44])
            compare(projects.mapToItem(page, 0, 0).y, projectsAt + 44, "and end one row lower")
            verify(!list.add.running, "at rest nothing runs")

            fixture.setSecretServerUsages("OPENAI_API_KEY", ["beta"])
            Store.workspaceNotice = "OPENAI_API_KEY detached from alpha."
            list.forceLayout()
            MotionClock.advance(0)
            compare(alpha.opacity, 1, "the row that goes starts from its place")
            MotionClock.advance(duration / 2)
            verify(alpha.opacity > 0 && alpha.opacity < 1, "the row that goes fades out")
            MotionClock.advance(duration / 2)
            compare(list.count, 1)
            tryVerify(() => findChild(list, "serverUsage-alpha") === null)

            VelmoMotion.reduceMotion = true
            fixture.setSecretServerUsages("OPENAI_API_KEY", ["alpha", "beta"])
            Store.workspaceNotice = "OPENAI_API_KEY attached to alpha."
            list.forceLayout()
            const back = find(list, "serverUsage-alpha")
            compare([back.opacity, back.y], [1, 0], "under reduced motion in the same frame")
        }

        function test_theInspectorKeepsItsGroupsAsLeftWhileOtherKeysAreSelected() {
            fixture.setSecrets(["OPENAI_API_KEY", "NOTION_API_KEY"], 2)
            const page = createTemporaryObject(pageComponent, container)
            tryVerify(() => findChild(page, "groupContent-Storage") !== null)
            const storage = find(page, "groupContent-Storage")
            verify(storage.visible)
            verify(!find(page, "groupContent-Health").visible, "Health starts closed")
            compare(find(page, "usageChip").text, "Unused")
            compare(find(page, "scopeChip").text, "All clients")
            verify(find(page, "inspectorDashboard").visible, "OpenAI has a key page")
            const header = find(page, "groupHeader-Storage")
            mouseClick(header)
            tryCompare(storage, "visible", false)
            mouseClick(shownRow(page, "secretRow-NOTION_API_KEY"))
            compare(find(page, "inspectorTitle").text, "NOTION_API_KEY key")
            verify(!find(page, "groupContent-Storage").visible, "the group stays closed")
            verify(!find(page, "inspectorDashboard").visible, "a custom key has no key page")
        }

        function test_removingAKeyNothingUsesStillAsksFirst() {
            fixture.setSecrets(["OPENAI_API_KEY"], 1)
            const page = createTemporaryObject(pageComponent, container)
            const row = shownRow(page, "secretRow-OPENAI_API_KEY")
            fixture.clearLog()
            mouseClick(row, 100, 30, Qt.RightButton)
            const overlay = row.Window.window.contentItem
            tryVerify(() => findChild(overlay, "removeKeyItem") !== null)
            mouseClick(find(overlay, "removeKeyItem"))
            compare(Store.pendingSecretDeletion.environmentName, "OPENAI_API_KEY")
            compare(Store.showDeleteSecretWarning, true)
            compare(fixture.backgroundJobsStarted(), 0, "nothing is removed before the answer")
            Store.showDeleteSecretWarning = false
            find(page, "inspectorRemove").clicked()
            compare(Store.showDeleteSecretWarning, true, "the inspector's remove asks as well")
        }

        function test_theEditorFillsAProposedNameAndHandsTheValueOnOnce() {
            const host = createTemporaryObject(modalsComponent, container)
            Store.beginAddingSecret(" openai_api_key ")
            const sheet = find(host, "secretEditorSheet")
            tryCompare(sheet, "opened", true)
            compare(find(sheet.contentItem, "nameField").text, "OPENAI_API_KEY")
            compare(find(sheet.contentItem, "displayNameField").text, "OpenAI key")
            const value = find(sheet.contentItem, "valueField")
            compare(value.echoMode, TextInput.Password)
            verify(value.inputMethodHints & Qt.ImhSensitiveData)
            const save = find(sheet.contentItem, "saveSecret")
            verify(!save.enabled, "a new key needs its value")
            type(value, "sk-test")
            verify(save.enabled)

            fixture.clearLog()
            mouseClick(save)
            compare(fixture.backgroundJobsStarted(), 1, "the store stores it")
            compare(value.text, "sk-test", "the field keeps the value until the store answers")
            verify(sheet.opened, "the sheet waits for the store")
            compare(Store.showSecretEditor, true)
        }

        function test_aSaveTheStoreRefusesKeepsWhatWasTyped() {
            const host = createTemporaryObject(modalsComponent, container)
            Store.beginAddingSecret("VELMO_REFUSED_KEY")
            const sheet = find(host, "secretEditorSheet")
            tryCompare(sheet, "opened", true)
            const value = find(sheet.contentItem, "valueField")
            type(value, "sk-refused")
            fixture.blockWorkspaceDocument("api-keys.json", true)
            try {
                mouseClick(find(sheet.contentItem, "saveSecret"))
                fixture.runUntilIdle()
            } finally {
                fixture.blockWorkspaceDocument("api-keys.json", false)
            }
            verify(Store.workspaceError !== null, "the store refused it")
            verify(sheet.opened)
            compare(value.text, "sk-refused", "the value is still there to try again")
            verify(find(sheet.contentItem, "saveSecret").enabled)
        }

        function test_anExpiredKeySavesWithANewValue() {
            fixture.setSecrets(["EXPIRED_API_KEY"], 1)
            fixture.setSecretExpiry("EXPIRED_API_KEY", "2020-01-31")
            const host = createTemporaryObject(modalsComponent, container)
            Store.beginEditingSecret(fixture.secretID("EXPIRED_API_KEY"))
            const sheet = find(host, "secretEditorSheet")
            tryCompare(sheet, "opened", true)
            verify(find(sheet.contentItem, "expiryRow").visible, "its expiry is tracked")
            compare(find(sheet.contentItem, "expiryField").text, "2020-01-31")
            compare(find(sheet.contentItem, "expiryHint").text,
                    "This date has passed. Enter the new key's date from the provider dashboard.")
            type(find(sheet.contentItem, "valueField"), "sk-rotated")
            const save = find(sheet.contentItem, "saveSecret")
            verify(save.enabled, "the passed date does not block the save")
            const expiry = find(sheet.contentItem, "expiryField")
            expiry.selectAll()
            type(expiry, "2020-02-01")
            verify(!save.enabled, "a past date typed here does")
            expiry.selectAll()
            type(expiry, "2020-01-31")
            verify(save.enabled, "the key's own date again")
            mouseClick(save)
            fixture.runUntilIdle()
            compare(Store.workspaceError, null)
            compare(Store.showSecretEditor, false)
            tryCompare(sheet, "visible", false)
        }

        function test_anImportedIntervalIsAmongTheRotationChoices() {
            fixture.setSecrets(["IMPORTED_API_KEY"], 1)
            fixture.setSecretRotation("IMPORTED_API_KEY", 45)
            const host = createTemporaryObject(modalsComponent, container)
            Store.beginEditingSecret(fixture.secretID("IMPORTED_API_KEY"))
            const sheet = find(host, "secretEditorSheet")
            tryCompare(sheet, "opened", true)
            const menu = find(sheet.contentItem, "rotationMenu")
            compare(menu.label(menu.current), "Every 45 days")
        }

        function test_aNameThatNoClientCouldExportDisablesSave() {
            const host = createTemporaryObject(modalsComponent, container)
            Store.beginAddingSecret("")
            const sheet = find(host, "secretEditorSheet")
            tryCompare(sheet, "opened", true)
            type(find(sheet.contentItem, "valueField"), "x")
            const name = find(sheet.contentItem, "nameField")
            name.selectAll()
            type(name, "MY-KEY")
            verify(!find(sheet.contentItem, "saveSecret").enabled)
            verify(find(sheet.contentItem, "nameHint").visible)
        }

        function test_aSavedKeyGoesOnToTheAttachSheetItAskedFor() {
            fixture.setServers([{ name: "GitHub", command: "npx" }])
            const host = createTemporaryObject(modalsComponent, container)
            Store.beginAddingSecret("GITHUB_TOKEN")
            const editor = find(host, "secretEditorSheet")
            tryCompare(editor, "opened", true)
            type(find(editor.contentItem, "valueField"), "ghp-test")
            find(editor.contentItem, "followUpMenu").activated("Attach to MCP server")
            const save = find(editor.contentItem, "saveSecret")
            compare(save.text, "Save & Choose Server")
            mouseClick(save)
            fixture.runUntilIdle()
            compare(Store.workspaceError, null)
            compare(Store.showSecretEditor, false)
            const attach = find(host, "secretAttachmentSheet")
            tryCompare(attach, "opened", true)
            compare(openModals(host), ["secretAttachmentSheet"])
            compare(Store.attachingSecret.environmentName, "GITHUB_TOKEN")
            compare(find(attach.contentItem, "variableField").text, "GITHUB_TOKEN")

            fixture.clearLog()
            mouseClick(find(attach.contentItem, "attachToServer"))
            verify(fixture.backgroundJobsStarted() > 0, "the store attaches it")
            verify(attach.opened, "and the sheet stays until the store reports success")
        }

        function test_theResolverHandsAMissingKeyToTheEditor() {
            fixture.setSecrets(["OPENAI_API_KEY"], 0)
            const host = createTemporaryObject(modalsComponent, container)
            Store.beginResolvingMissingSecret("GITHUB_TOKEN")
            const resolver = find(host, "missingSecretSheet")
            tryCompare(resolver, "opened", true)
            verify(!find(resolver.contentItem, "useExistingKey").visible, "no key has a value")
            mouseClick(find(resolver.contentItem, "addMissingKey"))
            const editor = find(host, "secretEditorSheet")
            tryCompare(editor, "opened", true)
            compare(openModals(host), ["secretEditorSheet"])
            compare(find(editor.contentItem, "nameField").text, "GITHUB_TOKEN")
            compare(Store.resolvingMissingSecretName, "GITHUB_TOKEN")
        }

        function test_theResolverRelinksToTheFirstReadyKeyAndWaitsForTheStore() {
            fixture.setSecrets(["OPENAI_API_KEY", "GH_MAIN"], 2)
            const host = createTemporaryObject(modalsComponent, container)
            Store.beginResolvingMissingSecret("GITHUB_TOKEN")
            const resolver = find(host, "missingSecretSheet")
            tryCompare(resolver, "opened", true)
            compare(find(resolver.contentItem, "readyKeyMenu").selection, "OPENAI_API_KEY")
            fixture.clearLog()
            keyClick(Qt.Key_Return)
            verify(fixture.backgroundJobsStarted() > 0)
            verify(resolver.opened)
        }

        function test_theProjectSheetRefusesAPathForItsEnvFile() {
            fixture.setSecrets(["OPENAI_API_KEY"], 1)
            const host = createTemporaryObject(modalsComponent, container)
            Store.beginAttachingSecretToProject(fixture.secretID("OPENAI_API_KEY"))
            const sheet = find(host, "projectAttachmentSheet")
            tryCompare(sheet, "opened", true)
            compare(find(sheet.contentItem, "projectVariableField").text, "OPENAI_API_KEY")
            type(find(sheet.contentItem, "projectPathField"), "/tmp/web")
            const attach = find(sheet.contentItem, "attachToProject")
            verify(attach.enabled)
            const envFile = find(sheet.contentItem, "envFileField")
            envFile.selectAll()
            type(envFile, "../.bashrc")
            verify(!attach.enabled)
            verify(find(sheet.contentItem, "envFileRefused").visible)
            keyClick(Qt.Key_Escape)
            compare(Store.attachingProjectSecret, null)
            compare(Store.showProjectAttachment, false)
        }

        // Each empty state keeps the height its screen gives it, whatever
        // its few lines need.
        function test_emptyStatesKeepTheirHeights() {
            fixture.setSecrets(["OPENAI_API_KEY"], 0)
            const page = createTemporaryObject(pageComponent, container)
            shownRow(page, "secretRow-OPENAI_API_KEY")
            find(page, "keyFilter").choose(2)
            const host = createTemporaryObject(modalsComponent, container)
            const cases = [
                { name: "secretsEmptyState", within: () => page, minimum: 320 },
                { name: "noServers", minimum: 160, within: () => {
                    Store.beginAttachingSecret(fixture.secretID("OPENAI_API_KEY"))
                    const sheet = find(host, "secretAttachmentSheet")
                    tryCompare(sheet, "opened", true)
                    return sheet.contentItem
                } },
                { name: "noReadyKeys", minimum: 150, within: () => {
                    keyClick(Qt.Key_Escape)
                    Store.beginResolvingMissingSecret("GITHUB_TOKEN")
                    const sheet = find(host, "missingSecretSheet")
                    tryCompare(sheet, "opened", true)
                    return sheet.contentItem
                } },
            ]
            for (const row of cases) {
                const empty = find(row.within(), row.name)
                tryCompare(empty, "visible", true, 5000, row.name)
                verify(empty.height >= row.minimum, row.name + " is " + empty.height + " tall")
                const title = find(empty, "emptyTitle")
                const centre = title.mapToItem(empty, 0, title.height / 2).y
                verify(centre > 40 && centre < empty.height - 40, row.name + ": its lines stand in its middle")
            }
        }

        function test_theServerSheetsKeyCardKeepsItsItemsCloser() {
            fixture.setServerRecords([{ name: "alpha" }])
            fixture.setSecrets(["OPENAI_API_KEY"], 1)
            const host = createTemporaryObject(modalsComponent, container)
            Store.beginAttachingSecret(fixture.secretID("OPENAI_API_KEY"))
            const server = find(host, "secretAttachmentSheet")
            tryCompare(server, "opened", true)
            compare(find(server.contentItem, "keyCard").itemSpacing, 8)
            keyClick(Qt.Key_Escape)
            Store.beginAttachingSecretToProject(fixture.secretID("OPENAI_API_KEY"))
            const project = find(host, "projectAttachmentSheet")
            tryCompare(project, "opened", true)
            compare(find(project.contentItem, "keyCard").itemSpacing, 10)
        }

        // The saved-project menu parts "New Project" from the projects with
        // a hairline, and no other item has one.
        function test_theProjectMenuPartsNewProjectFromTheSavedOnes() {
            fixture.setSecrets(["OPENAI_API_KEY"], 1)
            fixture.setProjects(["web", "api"])
            const host = createTemporaryObject(modalsComponent, container)
            Store.beginAttachingSecretToProject(fixture.secretID("OPENAI_API_KEY"))
            const sheet = find(host, "projectAttachmentSheet")
            tryCompare(sheet, "opened", true)
            const field = find(sheet.contentItem, "savedProjectMenu")
            mouseClick(field)
            const menu = field.menuPopup
            tryCompare(menu, "opened", true)
            compare(menu.count, 3)
            const lines = []
            for (let index = 0; index < menu.count; ++index) {
                const item = menu.itemAt(index)
                lines.push([item.text, find(item, "menuGroupLine").visible])
            }
            compare(lines, [["New Project", true], ["web", false], ["api", false]])
            const first = menu.itemAt(0)
            const line = find(first, "menuGroupLine")
            verify(line.y > find(first, "menuItemLabel").mapToItem(first, 0, 0).y + 13, "the line is below the label")
            menu.close()
        }

        // The three tags lie in one row when they fit, else in one column:
        // never two beside each other with the third below.
        function test_theTagsLieInOneRowOrOneColumn() {
            fixture.setSecrets(["OPENAI_API_KEY"], 1)
            const page = createTemporaryObject(pageComponent, container)
            const chips = find(page, "tagChips")
            tryVerify(() => chips.width > 0)
            waitForRendering(page)
            const placed = () => {
                const usage = find(chips, "usageChip")
                const scope = find(chips, "scopeChip")
                const first = chips.children[0]
                return { row: first.y === usage.y && usage.y === scope.y,
                         column: first.x === usage.x && usage.x === scope.x }
            }
            const full = chips.implicitWidth
            const cases = [
                { tag: "wide", width: 400, row: true },
                { tag: "narrow", width: 180, row: false },
            ]
            for (const row of cases) {
                chips.width = row.width
                waitForRendering(page)
                const found = placed()
                compare([found.row, found.column], [row.row, !row.row], row.tag)
            }
        }

        // The notification status row comes and goes as the expiry row
        // does: fading and sliding from the top over 0.16 s, at once under
        // reduced motion.
        function test_theNotificationRowSlidesWithTheExpiryRow() {
            const host = createTemporaryObject(modalsComponent, container)
            Store.beginAddingSecret("")
            const sheet = find(host, "secretEditorSheet")
            tryCompare(sheet, "opened", true)
            const reveal = find(sheet.contentItem, "permissionReveal")
            const expiry = find(sheet.contentItem, "expiryReveal")
            compare(reveal.visible, false, "no reminder and no expiry: no status row")
            MotionClock.hold()
            VelmoMotion.reduceMotion = false
            mouseClick(find(sheet.contentItem, "toggle-Track provider expiry"))
            MotionClock.advance(0)
            compare([reveal.progress, expiry.progress], [0, 0])
            MotionClock.advance(80)
            verify(reveal.progress > 0.5 && reveal.progress < 1, "ease-out: past halfway at half time")
            compare(reveal.progress, expiry.progress, "both rows move together")
            MotionClock.advance(80)
            compare([reveal.progress, expiry.progress], [1, 1])
            verify(find(reveal, "permissionRow").visible)
            VelmoMotion.reduceMotion = true
            // Not a double click.
            wait(Qt.styleHints.mouseDoubleClickInterval + 10)
            mouseClick(find(sheet.contentItem, "toggle-Track provider expiry"))
            compare(reveal.progress, 0, "under reduced motion it goes in the same frame")
            compare(reveal.visible, false)
        }
    }
}
