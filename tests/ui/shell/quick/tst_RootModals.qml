import QtQuick
import QtTest
import Velmo

// The root's sheets, the server removal dialog and the key removal alert on
// the real store: each opens from its store value, its own ways of closing
// it write that value back, a press on the dimmed window changes nothing,
// Escape closes only the sheets whose Cancel answers it, Return runs the
// default action from any control that leaves Return alone, and one shows
// at a time.
Item {
    id: container

    width: 1200
    height: 760

    // What a sheet is shown over in a window at its minimum size.
    Item {
        id: smallestWindow
        width: 960
        height: 640
    }

    Component {
        id: spyComponent
        SignalSpy { signalName: "defaultActionRequested" }
    }
    Component {
        id: modalsComponent
        RootModals {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "RootModals"
        when: windowShown

        property var host

        readonly property var sheets: [
            { name: "addServerSheet", field: "showAddServer", closed: "false", open: () => Store.showAddServer = true },
            { name: "editServerSheet", field: "editingServer", closed: "null",
              open: () => fixture.setEditingServer("GitHub") },
            { name: "supportSheet", field: "pendingSupportRequest", closed: "null", escapes: false,
              open: () => Store.pendingSupportRequest = SupportRequest.Problem },
            { name: "legalSheet", field: "presentedLegalDocument", closed: "null", escapes: false,
              open: () => Store.presentedLegalDocument = LegalDocument.Privacy },
            { name: "codexPreviewSheet", field: "showCodexPreview", closed: "false", open: () => Store.showCodexPreview = true },
            { name: "claudePreviewSheet", field: "showClaudePreview", closed: "false",
              open: () => Store.showClaudePreview = true },
            { name: "claudeCodePreviewSheet", field: "showClaudeCodePreview", closed: "false",
              open: () => Store.showClaudeCodePreview = true },
            { name: "genericPreviewSheet", field: "showGenericClientPreview", closed: "false",
              open: () => Store.showGenericClientPreview = true },
            { name: "secretEditorSheet", field: "showSecretEditor", closed: "false", open: () => Store.showSecretEditor = true },
            { name: "secretAttachmentSheet", field: "showSecretAttachment", closed: "false",
              open: () => Store.showSecretAttachment = true },
            { name: "projectAttachmentSheet", field: "showProjectAttachment", closed: "false",
              open: () => Store.showProjectAttachment = true },
            { name: "missingSecretSheet", field: "showMissingSecretResolver", closed: "false",
              open: () => Store.showMissingSecretResolver = true },
            { name: "promptEditorSheet", field: "showPromptEditor", closed: "false", open: () => Store.showPromptEditor = true },
            { name: "promptRendererSheet", field: "showPromptRenderer", closed: "false",
              open: () => Store.showPromptRenderer = true },
            { name: "profileEditorSheet", field: "showProfileEditor", closed: "false",
              open: () => Store.showProfileEditor = true, closeButton: "cancelProfileEditor" },
            { name: "templateMatcherSheet", asked: () => PageSheets.requested === PageSheets.TemplateMatcher,
              open: () => PageSheets.present(PageSheets.TemplateMatcher, { templateID: "dev" }),
              closeButton: "cancelTemplateMatcher" },
            { name: "instructionsReviewSheet", field: "instructionApplyTarget", closed: "null",
              open: () => openInstructionsReview() },
            { tag: "changed preview", name: "genericPreviewSheet", field: "showGenericClientPreview", closed: "false",
              open: () => { fixture.setJSONPreview("generic", changedPreview([])); Store.showGenericClientPreview = true },
              closeButton: "cancelPreview" },
        ]

        // Every sheet and what Return does in it. `open` presents it,
        // `controls` are the kinds of control it has that leave Return to
        // it, `unready` (where it opens ready) and `ready` take its default
        // action from disallowed to allowed, and `ran` tells the action
        // happened. A sheet without a default action, or one whose action
        // stays disallowed, has no `ready`: Return changes nothing there.
        readonly property var defaultActions: [
            { tag: "add server", name: "addServerSheet", controls: ["text field", "segmented choice"],
              open: () => Store.showAddServer = true,
              ready: sheet => { typeInto(sheet, "nameField", "Fetch"); typeInto(sheet, "commandField", "npx fetch") },
              ran: () => fixture.written("showAddServer").includes("false") && fixture.backgroundJobsStarted() > 0 },
            { tag: "edit server", name: "editServerSheet", controls: ["text field", "segmented choice"],
              open: () => fixture.setEditingServer("GitHub"),
              unready: sheet => clearField(sheet, "commandField"),
              ready: sheet => typeInto(sheet, "commandField", "npx github"),
              ran: () => fixture.written("editingServer").includes("null") && fixture.backgroundJobsStarted() > 0 },
            { tag: "support request", name: "supportSheet", controls: ["text field", "switch", "segmented choice"],
              open: () => Store.pendingSupportRequest = SupportRequest.Problem,
              ready: sheet => typeInto(sheet, "supportSummary", "Sync fails"),
              ran: () => fixture.written("pendingSupportRequest").includes("null")
                         && fixture.openerRequests().slice(-1)[0].startsWith("url:mailto:") },
            { tag: "legal document: Done", name: "legalSheet", controls: [],
              open: () => Store.presentedLegalDocument = LegalDocument.Privacy,
              ready: sheet => {}, ran: () => fixture.written("presentedLegalDocument").includes("null") },
            { tag: "unchanged preview: Close", name: "claudePreviewSheet", controls: [],
              open: () => { fixture.setClaudePreview(); Store.showClaudePreview = true },
              ready: sheet => {}, ran: () => fixture.written("showClaudePreview").includes("false") },
            { tag: "changed preview: Apply", name: "genericPreviewSheet", controls: [],
              open: () => { fixture.setJSONPreview("generic", changedPreview([])); Store.showGenericClientPreview = true },
              ready: sheet => {}, ran: () => fixture.backgroundJobsStarted() > 0 },
            { tag: "changed preview missing a key: Apply stays disabled", name: "claudeCodePreviewSheet", controls: [],
              open: () => { fixture.setJSONPreview("claudeCode", changedPreview(["GITHUB_TOKEN"]))
                            Store.showClaudeCodePreview = true } },
            { tag: "preview not built yet: no default action", name: "codexPreviewSheet", controls: [],
              open: () => Store.showCodexPreview = true },
            { tag: "key editor", name: "secretEditorSheet", controls: ["text field", "switch", "menu field"],
              open: () => Store.beginAddingSecret(fixture.ownKeyName("OPENAI_API_KEY")),
              ready: sheet => typeInto(sheet, "valueField", "sk-test"), ran: () => fixture.backgroundJobsStarted() > 0 },
            { tag: "attach to server", name: "secretAttachmentSheet", controls: ["text field", "menu field"],
              open: () => { fixture.setServers([{ name: "GitHub", command: "npx" }]); fixture.setSecrets(["GITHUB_TOKEN"], 1)
                            Store.beginAttachingSecret(fixture.secretID("GITHUB_TOKEN")) },
              unready: sheet => clearField(sheet, "variableField"),
              ready: sheet => typeInto(sheet, "variableField", "GH_TOKEN"), ran: () => fixture.backgroundJobsStarted() > 0 },
            { tag: "attach to project", name: "projectAttachmentSheet", controls: ["text field", "menu field"],
              open: () => { fixture.setSecrets(["OPENAI_API_KEY"], 1)
                            Store.beginAttachingSecretToProject(fixture.secretID("OPENAI_API_KEY")) },
              ready: sheet => typeInto(sheet, "projectPathField", "/tmp/web"), ran: () => fixture.backgroundJobsStarted() > 0 },
            { tag: "missing key with ready keys: relink", name: "missingSecretSheet", controls: ["menu field"],
              open: () => { fixture.setSecrets(["OPENAI_API_KEY", "GH_MAIN"], 2); Store.beginResolvingMissingSecret("GITHUB_TOKEN") },
              ready: sheet => {}, ran: () => fixture.backgroundJobsStarted() > 0 },
            { tag: "missing key without ready keys: no default action", name: "missingSecretSheet", controls: [],
              open: () => { fixture.setSecrets(["OPENAI_API_KEY"], 0); Store.beginResolvingMissingSecret("GITHUB_TOKEN") } },
            { tag: "prompt editor", name: "promptEditorSheet", controls: ["text field", "switch", "menu field"],
              open: () => Store.showPromptEditor = true,
              ready: sheet => { typeInto(sheet, "promptName", "Review"); typeInto(sheet, "promptBody", "Review {code}") },
              ran: () => fixture.backgroundJobsStarted() > 0 },
            { tag: "prompt render", name: "promptRendererSheet", controls: ["menu field"],
              open: () => { fixture.setPasteboard("", true); fixture.setPrompts([{ name: "Topic", body: "{topic}" }])
                            Store.beginUsingPrompt(fixture.promptID("Topic")) },
              ready: sheet => typeInto(sheet, "variable-topic", "tides"),
              ran: () => fixture.pasteboardWritten().length === 1 && fixture.written("showPromptRenderer").includes("false") },
            { tag: "profile editor", name: "profileEditorSheet", controls: ["text field", "check box"],
              open: () => { fixture.setInventory([{ name: "GitHub", isActive: true }]); Store.beginAddingProfile() },
              ready: sheet => typeInto(sheet, "profileNameField", "Writing"),
              ran: () => fixture.written("isWorkspaceBusy").includes("true")
                         && fixture.written("showProfileEditor").includes("false") },
            { tag: "template matcher", name: "templateMatcherSheet", controls: ["check box"],
              open: () => { fixture.setInventory([{ name: "GitHub", isActive: true, category: "Source Control" }])
                            PageSheets.present(PageSheets.TemplateMatcher, { templateID: "dev" }) },
              unready: sheet => toggleCandidate(sheet, "GitHub"), ready: sheet => toggleCandidate(sheet, "GitHub"),
              ran: () => fixture.written("isWorkspaceBusy").includes("true") && PageSheets.requested === PageSheets.None },
            { tag: "instructions review: no default action", name: "instructionsReviewSheet", controls: [],
              open: openInstructionsReview },
        ]

        function changedPreview(missing) {
            return { clientName: "Cursor", originalText: "{}\n", proposedText: "{\"mcpServers\": {}}\n",
                     deployedServerCount: 1, missing: missing }
        }
        function openInstructionsReview() {
            fixture.setInstructions("# Rules", [{ clientName: "Claude Code", status: "Not written", clientContent: null,
                                                  backupCount: 0 }])
            InstructionTargetViewModel.openReview(Store, "Claude Code")
        }
        function toggleCandidate(sheet, name) {
            mouseClick(findChild(findChild(sheet.contentItem, "candidate-" + name), "candidateCheck"))
        }
        function clearField(sheet, name) {
            const field = findChild(sheet.contentItem, name)
            verify(field, name)
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
        }

        function typeInto(sheet, name, text) {
            const field = findChild(sheet.contentItem, name)
            verify(field, name)
            ;(editorIn(field) ?? field).forceActiveFocus()
            for (const character of text) keyClick(character)
        }
        // The multi-line editor inside a field.
        function editorIn(item) {
            if (item.textDocument !== undefined) return item
            const children = item.children ?? []
            for (let index = 0; index < children.length; ++index) {
                const inner = editorIn(children[index])
                if (inner) return inner
            }
            return null
        }
        // The first shown control of a kind in the sheet: a one-line text
        // field, a switch, a check box, a pop-up menu field or a segmented
        // choice.
        function firstControl(item, kind) {
            const children = item.children ?? []
            for (let index = 0; index < children.length; ++index) {
                const child = children[index]
                if (!child.visible) continue
                const choice = child.options !== undefined && child.selection !== undefined && child.activated !== undefined
                const isKind = kind === "text field" ? child.echoMode !== undefined && !child.readOnly
                             : kind === "switch" ? child.checkable === true && child.visualPosition !== undefined
                             : kind === "check box" ? child.checkState !== undefined
                             : kind === "menu field" ? choice && child.Accessible.role === Accessible.ComboBox
                             : choice && child.Accessible.role !== Accessible.ComboBox
                if (isKind && child.enabled) return child
                const inner = firstControl(child, kind)
                if (inner) return inner
            }
            return null
        }

        // What every control of the sheet holds: texts, switches, check
        // boxes and menu choices, in order.
        function formState(item) {
            const values = []
            const children = item.children ?? []
            for (let index = 0; index < children.length; ++index) {
                const child = children[index]
                if (child.textDocument !== undefined || child.echoMode !== undefined) values.push(child.text)
                else if (child.checkable === true) values.push(child.checked)
                else if (child.options !== undefined && child.selection !== undefined) values.push(String(child.selection))
                values.push(...formState(child))
            }
            return values
        }

        function init() {
            fixture.reset()
            PageSheets.dismiss(PageSheets.TemplateMatcher)
            host = createTemporaryObject(modalsComponent, container)
            verify(host)
        }

        function modal(name) {
            const found = findChild(host, name)
            verify(found, name)
            return found
        }
        function openModals() {
            const names = []
            for (const candidate of host.modals)
                if (candidate.visible) names.push(candidate.objectName)
            return names
        }

        function closeBy(way, sheet, closeButton) {
            switch (way) {
            case "button":
                mouseClick(findChild(sheet.contentItem, closeButton ?? "closeSheet"))
                break
            case "Escape":
                keyClick(Qt.Key_Escape)
                break
            }
        }

        function test_everySheetOpensFromItsValueAndEveryCloseWritesItBack_data() {
            const rows = []
            for (const sheet of sheets)
                for (const way of sheet.escapes === false ? ["button"] : ["button", "Escape"])
                    rows.push({ tag: (sheet.tag ?? sheet.name) + " by " + way, sheet: sheet, way: way })
            return rows
        }
        function test_everySheetOpensFromItsValueAndEveryCloseWritesItBack(data) {
            const sheet = modal(data.sheet.name)
            verify(!sheet.visible)
            data.sheet.open()
            tryCompare(sheet, "opened", true)
            compare(openModals(), [data.sheet.name])
            fixture.clearLog()
            closeBy(data.way, sheet, data.sheet.closeButton)
            if (data.sheet.field) compare(fixture.written(data.sheet.field), [data.sheet.closed])
            else verify(!data.sheet.asked(), "the page's request ends")
            tryCompare(sheet, "visible", false)
            compare(openModals(), [])
        }

        function test_aPressOutsideLeavesTheSheetAndWhatWasTypedInIt_data() {
            return sheets.map(sheet => ({ tag: sheet.tag ?? sheet.name, sheet: sheet }))
        }
        function test_aPressOutsideLeavesTheSheetAndWhatWasTypedInIt(data) {
            const sheet = modal(data.sheet.name)
            data.sheet.open()
            tryCompare(sheet, "opened", true)
            const field = firstControl(sheet.contentItem, "text field")
            if (field) {
                field.forceActiveFocus()
                for (const character of "kept") keyClick(character)
            }
            const typed = field ? field.text : ""
            const form = formState(sheet.contentItem)
            const body = sheet.bodyItem
            fixture.clearLog()
            mouseClick(container, 4, 4)
            mouseClick(container, container.width - 4, container.height - 4)
            wait(50)
            verify(sheet.opened, "the sheet stays")
            if (data.sheet.field) compare(fixture.written(data.sheet.field), [])
            else verify(data.sheet.asked(), "the page's request stays")
            compare(sheet.bodyItem, body, "its body is the same")
            if (field) compare(field.text, typed, "and what was typed stays")
            compare(formState(sheet.contentItem), form, "with every field as it was")
        }

        function test_escapeLeavesTheSheetsWithoutACancelKey_data() {
            return [
                { tag: "support request", name: "supportSheet", open: () => Store.pendingSupportRequest = SupportRequest.Problem },
                { tag: "legal document", name: "legalSheet", open: () => Store.presentedLegalDocument = LegalDocument.Privacy },
                { tag: "an unchanged preview", name: "claudePreviewSheet",
                  open: () => { fixture.setClaudePreview(); Store.showClaudePreview = true } },
            ]
        }
        function test_escapeLeavesTheSheetsWithoutACancelKey(data) {
            data.open()
            const sheet = modal(data.name)
            tryCompare(sheet, "opened", true)
            fixture.clearLog()
            keyClick(Qt.Key_Escape)
            wait(50)
            verify(sheet.opened)
            compare(fixture.log, [])
        }

        function test_returnRunsTheDefaultActionFromAnyControlThatLeavesItAlone_data() {
            const rows = []
            for (const entry of defaultActions)
                for (const kind of entry.controls.concat(["the sheet itself"]))
                    rows.push({ tag: entry.tag + " from " + kind, entry: entry, kind: kind })
            return rows
        }
        function test_returnRunsTheDefaultActionFromAnyControlThatLeavesItAlone(data) {
            data.entry.open()
            const sheet = modal(data.entry.name)
            tryCompare(sheet, "opened", true)
            // Found afresh for each press: a list may rebuild its rows.
            const control = () => data.kind === "the sheet itself" ? sheet.contentItem
                                                                    : firstControl(sheet.contentItem, data.kind)
            verify(control(), "a " + data.kind + " in the sheet")
            const requested = createTemporaryObject(spyComponent, container, { target: sheet })
            if (data.entry.unready) {
                data.entry.unready(sheet)
                verify(!sheet.defaultActionEnabled, "the action is disallowed first")
            }
            if (!sheet.defaultActionEnabled) {
                fixture.clearLog()
                control().forceActiveFocus()
                keyClick(Qt.Key_Return)
                compare(requested.count, 0, "not while the action is disabled")
                verify(sheet.opened)
                compare(fixture.log, [], "and nothing else happens")
                if (!data.entry.ready) return
                data.entry.ready(sheet)
            }
            verify(data.entry.ready, "a sheet without a default action allows none")
            verify(sheet.defaultActionEnabled)
            fixture.clearLog()
            control().forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(requested.count, 1)
            verify(data.entry.ran(), "the default action ran: " + fixture.log)
        }

        function test_ctrlReturnRunsTheDefaultActionFromAMultiLineEditor() {
            Store.pendingSupportRequest = SupportRequest.Problem
            const sheet = modal("supportSheet")
            tryCompare(sheet, "opened", true)
            typeInto(sheet, "supportSummary", "Sync fails")
            const requested = createTemporaryObject(spyComponent, container, { target: sheet })
            const details = editorIn(findChild(sheet.contentItem, "supportDetails"))
            verify(details)
            details.forceActiveFocus()
            keyClick("a")
            keyClick(Qt.Key_Return)
            compare(requested.count, 0, "Return is a new line there")
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            compare(requested.count, 1)
        }

        function test_oneModalAtATimeTheNextFollows() {
            Store.showPromptEditor = true
            tryCompare(modal("promptEditorSheet"), "opened", true)
            Store.showAddServer = true
            compare(openModals(), ["promptEditorSheet"], "a modal that shows stays")
            keyClick(Qt.Key_Escape)
            compare(Store.showPromptEditor, false)
            tryCompare(modal("addServerSheet"), "opened", true)
            compare(openModals(), ["addServerSheet"])
            compare(Store.showAddServer, true, "the waiting one was never dismissed")
        }

        function test_aPageSheetGoesThroughTheHostOneModalAtATime() {
            Store.showAddServer = true
            tryCompare(modal("addServerSheet"), "opened", true)
            PageSheets.present(PageSheets.TemplateMatcher, { templateID: "dev" })
            compare(openModals(), ["addServerSheet"], "the page's sheet waits for the root sheet")
            keyClick(Qt.Key_Escape)
            const matcher = modal("templateMatcherSheet")
            tryCompare(matcher, "opened", true)
            compare(openModals(), ["templateMatcherSheet"])
            compare(findChild(matcher.contentItem, "matcherTitle").text, "Create \u201CDev\u201D profile")

            Store.showSecretEditor = true
            compare(openModals(), ["templateMatcherSheet"], "and a root sheet waits for the page's")
            keyClick(Qt.Key_Escape)
            compare(PageSheets.requested, PageSheets.None, "closing it ends the page's request")
            tryCompare(modal("secretEditorSheet"), "opened", true)
            compare(openModals(), ["secretEditorSheet"])
        }

        // The controls of `item` that stay in view whatever the body holds:
        // those outside the scroll areas of the sheet's body.
        function fixedControls(item) {
            const found = []
            const children = item.children ?? []
            for (let index = 0; index < children.length; ++index) {
                const child = children[index]
                if (!child.visible) continue
                if (child.flick !== undefined && child.contentY !== undefined) continue
                if (child.clicked !== undefined && child.pressed !== undefined) found.push(child)
                found.push(...fixedControls(child))
            }
            return found
        }

        // At the window's minimum every sheet keeps its header and its
        // footer: the frame itself never scrolls, every control outside the
        // body's scroll areas lies inside the sheet, and a preview keeps
        // Cancel, Apply Changes and the key-access hint in view.
        function test_atTheWindowsMinimumEverySheetKeepsItsHeaderAndFooter_data() {
            const rows = sheets.map(sheet => ({ tag: sheet.tag ?? sheet.name, sheet: sheet }))
            rows.push({ tag: "preview waiting for key access", sheet: {
                name: "genericPreviewSheet", footer: ["cancelPreview", "applyPreview", "keyAccessHint"],
                open: () => { fixture.setJSONPreview("generic", { clientName: "Cursor", originalText: "{}\n",
                                                                  proposedText: "{\"mcpServers\": {}}\n",
                                                                  deployedServerCount: 3, disallowed: ["GITHUB_TOKEN"] })
                              Store.showGenericClientPreview = true } } })
            return rows
        }
        function test_atTheWindowsMinimumEverySheetKeepsItsHeaderAndFooter(data) {
            const sheet = modal(data.sheet.name)
            const window = sheet.parent
            sheet.parent = smallestWindow
            try {
                data.sheet.open()
                tryCompare(sheet, "opened", true)
                verify(sheet.height <= 640 - 48, "the sheet fits the window")
                // Sections built in the background settle first.
                wait(50)
                const scroller = sheet.contentItem
                verify(scroller.contentHeight <= scroller.height + 0.5,
                       "the frame does not scroll: " + scroller.contentHeight + " in " + scroller.height)
                const controls = fixedControls(scroller)
                verify(controls.length > 0, "the sheet has controls in view")
                for (const control of controls) {
                    const box = control.mapToItem(sheet.contentItem, 0, 0, control.width, control.height)
                    verify(box.y >= -0.5 && box.y + box.height <= scroller.height + 0.5,
                           (control.objectName || control.text || "a control") + " at " + box.y + " in " + scroller.height)
                }
                for (const name of data.sheet.footer ?? []) {
                    const item = findChild(sheet.contentItem, name)
                    verify(item && item.visible, name)
                    const box = item.mapToItem(sheet.contentItem, 0, 0, item.width, item.height)
                    verify(box.y + box.height <= scroller.height + 0.5, name + " in view")
                }
            } finally {
                sheet.parent = window
            }
        }

        function test_theSheetsTakeTheirOwnSizes_data() {
            return [
                { tag: "add server", name: "addServerSheet", open: () => Store.showAddServer = true, width: 480 },
                { tag: "legal document", name: "legalSheet", open: () => Store.presentedLegalDocument = LegalDocument.Privacy,
                  width: 680, height: 620 },
                { tag: "deployment preview", name: "codexPreviewSheet", open: () => Store.showCodexPreview = true,
                  width: 820, height: 680 },
                { tag: "prompt editor, shrunk to the window", name: "promptEditorSheet",
                  open: () => Store.showPromptEditor = true, width: 720, height: 760 - 48 },
            ]
        }
        function test_theSheetsTakeTheirOwnSizes(data) {
            data.open()
            const sheet = modal(data.name)
            tryCompare(sheet, "opened", true)
            compare(sheet.width, data.width)
            if (data.height) compare(sheet.height, data.height)
        }

        function test_aReopenedSheetShowsNewContent() {
            Store.showAddServer = true
            const sheet = modal("addServerSheet")
            tryCompare(sheet, "opened", true)
            const first = sheet.bodyItem
            verify(first)
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
            compare(sheet.bodyItem, null)
            Store.showAddServer = true
            tryCompare(sheet, "opened", true)
            verify(sheet.bodyItem && sheet.bodyItem !== first)
        }

        function test_aValueSetBeforeTheWindowOpensShowsItsSheet() {
            Store.showPromptRenderer = true
            const early = createTemporaryObject(modalsComponent, container)
            tryCompare(findChild(early, "promptRendererSheet"), "opened", true)
        }

        function test_theSecretEditorClosesHoweverItIsClosed() {
            Store.showSecretEditor = true
            tryCompare(modal("secretEditorSheet"), "opened", true)
            keyClick(Qt.Key_Escape)
            compare(Store.showSecretEditor, false)
            tryCompare(modal("secretEditorSheet"), "visible", false)
            Store.showSecretEditor = true
            tryCompare(modal("secretEditorSheet"), "opened", true)
            Store.showSecretEditor = false
            tryCompare(modal("secretEditorSheet"), "visible", false, 5000, "also when the store closes it")
        }

        function test_aPreviewSheetWithoutAPreviewIsEmpty() {
            Store.showCodexPreview = true
            const sheet = modal("codexPreviewSheet")
            tryCompare(sheet, "opened", true)
            verify(!sheet.hasPreview)
            Store.showCodexPreview = false
            fixture.setClaudePreview()
            Store.showClaudePreview = true
            tryCompare(modal("claudePreviewSheet"), "opened", true)
            verify(modal("claudePreviewSheet").hasPreview)
        }

        function test_theSecurityDocumentOpensWithTheSignatureSentence() {
            Store.presentedLegalDocument = LegalDocument.Security
            const sheet = modal("legalSheet")
            tryCompare(sheet, "opened", true)
            compare(findChild(sheet.contentItem, "sheetTitle").text, "Security & Trust")
        }

        function test_theServerRemovalDialog_data() {
            return [
                { tag: "cancel", button: "cancelServerRemoval", log: ["pendingRemovalServer=null"], removes: false },
                { tag: "remove", button: "confirmServerRemoval", log: ["pendingRemovalServer=null", "servers="], removes: true },
                { tag: "Escape", key: Qt.Key_Escape, log: ["pendingRemovalServer=null"], removes: false },
                { tag: "outside click", outside: true, log: [], removes: false, stays: true },
            ]
        }
        function test_theServerRemovalDialog(data) {
            fixture.setPendingRemovalServer("GitHub", ["Claude Desktop", "Cursor"])
            const dialog = modal("serverRemovalDialog")
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog.contentItem, "alertTitle").text, "Remove \u201CGitHub\u201D?")
            compare(findChild(dialog.contentItem, "alertMessage").text,
                    "Used by Claude Desktop, Cursor. This deletes the canonical definition; client configurations "
                    + "keep their current entry until you sync them again.")
            fixture.clearLog()
            if (data.button) mouseClick(findChild(dialog.contentItem, data.button))
            if (data.key) keyClick(data.key)
            if (data.outside) mouseClick(container, 4, 4)
            compare(fixture.log, data.log)
            compare(fixture.backgroundJobsStarted() > 0, data.removes, "only the remove button starts the removal")
            if (data.stays) verify(dialog.opened, "a press outside leaves the question")
            else tryCompare(dialog, "visible", false)
        }

        function test_aServerWithoutClientsGetsTheShortMessage() {
            fixture.setPendingRemovalServer("Fetch", [])
            const dialog = modal("serverRemovalDialog")
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog.contentItem, "alertMessage").text,
                    "This deletes the canonical definition from the local workspace.")
        }

        function test_theKeyRemovalAlert_data() {
            return [
                { tag: "cancel", button: "cancelSecretRemoval",
                  log: ["pendingSecretDeletion=null", "showDeleteSecretWarning=false"], removes: false },
                { tag: "detach and remove", button: "detachAndRemoveSecret",
                  log: ["isWorkspaceBusy=true", "showDeleteSecretWarning=false"], removes: true },
                { tag: "remove anyway", button: "removeSecretAnyway", log: ["showDeleteSecretWarning=false"],
                  removes: true },
                { tag: "Escape", key: Qt.Key_Escape,
                  log: ["pendingSecretDeletion=null", "showDeleteSecretWarning=false"], removes: false },
            ]
        }
        function test_theKeyRemovalAlert(data) {
            fixture.setPendingSecretDeletion(fixture.ownKeyName("GITHUB_TOKEN"), true)
            const alert = modal("secretRemovalAlert")
            verify(!alert.visible, "the key alone does not open it")
            Store.showDeleteSecretWarning = true
            tryCompare(alert, "opened", true)
            compare(findChild(alert.contentItem, "alertTitle").text, "Remove API Key?")
            compare(findChild(alert.contentItem, "alertMessage").text,
                    "This key is used by 1 server and 0 projects. Removing it may prevent those workflows from launching.")
            fixture.clearLog()
            if (data.button) mouseClick(findChild(alert.contentItem, data.button))
            if (data.key) keyClick(data.key)
            compare(fixture.log, data.log)
            compare(fixture.backgroundJobsStarted() > 0, data.removes, "the store removes the key in the background")
            tryCompare(alert, "visible", false)
        }

        function test_theRemovalOfAKeyNothingUsesAsksPlainly() {
            fixture.setPendingSecretDeletion(fixture.ownKeyName("OLD_TOKEN"), false)
            Store.showDeleteSecretWarning = true
            const alert = modal("secretRemovalAlert")
            tryCompare(alert, "opened", true)
            compare(findChild(alert.contentItem, "alertMessage").text,
                    "No server or project uses this key. Remove it and its stored value from Velmo?")
            verify(!findChild(alert.contentItem, "detachAndRemoveSecret").visible, "nothing to detach")
            const remove = findChild(alert.contentItem, "removeSecretAnyway")
            compare(remove.text, "Remove")
            verify(findChild(alert.contentItem, "cancelSecretRemoval").visible)
            fixture.clearLog()
            mouseClick(remove)
            compare(fixture.log, ["showDeleteSecretWarning=false"])
            verify(fixture.backgroundJobsStarted() > 0, "the store removes it")
        }
    }
}
