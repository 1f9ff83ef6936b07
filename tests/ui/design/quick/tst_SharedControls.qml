import QtQuick
import QtTest
import Velmo

// The design system's shared controls that every inspector, sheet and
// menu is built from: the foldable group, the action button and the
// destructive menu item.
Item {
    id: container
    width: 600
    height: 500

    Component {
        id: groupComponent
        Item {
            id: inspector
            // What the inspector shows; another subject rebuilds the rows,
            // not the group.
            property string subject: "first"
            width: 400
            height: 300
            FoldableGroup {
                objectName: "group"
                title: "Status"
                symbol: "waveform.path.ecg"
                InspectorRow {
                    objectName: "row"
                    label: "Name"
                    value: inspector.subject
                }
            }
        }
    }
    Component {
        id: stateRowComponent
        // An inspector column 300 wide.
        Item {
            property alias row: row
            width: 300
            StateRow {
                id: row
                label: "Status"
                value: "Synced \u00b7 a new session loads the changes made outside Velmo"
                detail: "Claude Code reads the file when a session starts."
                color: AppTheme.healthy
            }
        }
    }
    Component {
        id: buttonComponent
        ActionButton {
            width: 80
            title: "Restore"
            symbol: "clock.arrow.circlepath"
            iconTint: AppTheme.interactive
            labelTint: AppTheme.interactive
        }
    }
    Component {
        id: menuItemComponent
        ThemedMenuItem {
            width: 160
        }
    }
    Component {
        id: pillComponent
        StatusPill {
            text: "Disabled"
        }
    }
    SignalSpy {
        id: clicks
        signalName: "clicked"
    }

    TestCase {
        name: "SharedControls"
        when: windowShown

        // Colours as their 8-bit channels: a colour given by name ("white")
        // becomes a colour first.
        function channels(colour) {
            const value = typeof colour === "string" ? Qt.lighter(colour, 1.0) : colour
            return [value.r, value.g, value.b, value.a].map(channel => Math.round(channel * 255)).join(",")
        }
        function sameColor(shown, expected) {
            return channels(shown) === channels(expected)
        }

        // A status left to its own width keeps one line; in a narrow
        // inspector row it wraps within the row instead of running past
        // its edge, the dot beside its first line.
        function test_aStatusWrapsWithinItsRowRatherThanRunOut() {
            const column = createTemporaryObject(stateRowComponent, container)
            verify(column)
            const holder = column.row
            const value = findChild(holder, "stateValue")
            const status = value.parent
            verify(status.width <= holder.width, "the status keeps within the row")
            verify(value.x + value.width <= status.width + 0.5)
            verify(value.lineCount > 1, "the status wraps")
            verify(!value.truncated, "and shows whole")
            const dot = status.children[0]
            verify(dot.y + dot.height < value.implicitHeight / 2, "the dot stands beside the first line")
            column.width = 900
            tryCompare(value, "lineCount", 1)
        }

        function test_aGroupFoldsByClickSpaceAndReturn() {
            const inspector = createTemporaryObject(groupComponent, container)
            const group = findChild(inspector, "group")
            const header = findChild(group, "groupHeader")
            const body = findChild(group, "groupBody")
            const chevron = findChild(group, "groupChevron")
            verify(group.expanded, "a group starts open")
            verify(body.visible)
            compare(chevron.rotation, 0, "the chevron points down")
            verify(findChild(group, "groupDivider").visible)

            mouseClick(header)
            verify(!group.expanded)
            verify(!body.visible, "a folded group shows only its header")
            compare(chevron.rotation, -90, "the chevron points right")
            verify(!findChild(group, "groupDivider").visible, "no divider under a folded header")
            compare(group.implicitHeight, header.height)

            header.forceActiveFocus()
            keyClick(Qt.Key_Space)
            verify(group.expanded, "Space opens it")
            verify(body.visible)
            keyClick(Qt.Key_Return)
            verify(!group.expanded, "Return folds it")
            keyClick(Qt.Key_Enter)
            verify(group.expanded, "so does the keypad's Enter")
            compare(group.implicitHeight, header.height + findChild(group, "row").height)
        }

        function test_aGroupGivesItsStateToScreenReaders() {
            const inspector = createTemporaryObject(groupComponent, container)
            const header = findChild(findChild(inspector, "group"), "groupHeader")
            compare(header.Accessible.role, Accessible.Button)
            compare(header.Accessible.name, "Status")
            verify(header.Accessible.checkable)
            verify(header.Accessible.checked, "open is the header's state")
            compare(header.Accessible.description, "", "not a description")
            mouseClick(header)
            verify(!header.Accessible.checked, "folded is the header's state")
        }

        function test_aGroupStaysFoldedWhileItsInspectorShowsAnotherSubject() {
            const inspector = createTemporaryObject(groupComponent, container)
            const group = findChild(inspector, "group")
            mouseClick(findChild(group, "groupHeader"))
            inspector.subject = "second"
            verify(!group.expanded)
            compare(findChild(group, "row").value, "second")
            mouseClick(findChild(group, "groupHeader"))
            verify(group.expanded)
            inspector.subject = "third"
            verify(group.expanded)
        }

        function test_aGroupItsCallerKeepsOnlyAsksToFold() {
            const inspector = createTemporaryObject(groupComponent, container)
            const group = findChild(inspector, "group")
            group.foldsItself = false
            let asked = 0
            group.toggled.connect(() => ++asked)
            mouseClick(findChild(group, "groupHeader"))
            compare(asked, 1)
            verify(group.expanded, "the caller decides")
        }

        function test_aWorkingButtonShowsItsSpinnerAndSecondaryTitle() {
            const button = createTemporaryObject(buttonComponent, container)
            clicks.target = button
            clicks.clear()
            const title = findChild(button, "actionTitle")
            verify(findChild(button, "actionSymbol").visible)
            verify(sameColor(title.color, AppTheme.interactive))
            mouseClick(button)
            compare(clicks.count, 1)

            button.working = true
            verify(!button.enabled)
            verify(!findChild(button, "actionSymbol").visible)
            const spinner = findChild(button, "actionSpinner")
            verify(spinner && spinner.visible, "a spinner takes the symbol's place")
            verify(sameColor(spinner.tint, AppTheme.interactive), "in the icon's tint")
            verify(sameColor(title.color, AppTheme.secondaryText))
            compare(title.text, "Restore")
            mouseClick(button)
            compare(clicks.count, 1, "a working button takes no presses")

            button.working = false
            verify(button.enabled)
            verify(findChild(button, "actionSymbol").visible, "the symbol is back")
        }

        function test_aDisabledButtonStillShowsItsTooltip() {
            const button = createTemporaryObject(buttonComponent, container, { x: 200, y: 200, working: true })
            compare(button.Accessible.name, "Restore")
            mouseMove(button, button.width / 2, button.height / 2)
            tryVerify(() => findChild(button, "actionToolTip").item !== null, 2000)
            const tip = findChild(button, "actionToolTip").item
            compare(tip.text, "Restore")
            tryVerify(() => tip.visible, 3000, "the tooltip shows after its delay")
            mouseMove(container, 5, 5)
            tryVerify(() => findChild(button, "actionToolTip").item === null, 2000)
        }

        // The dot and the word share the tint, a translucent grey one too;
        // the capsule is the tint at 0.12 of its strength.
        function test_aPillDrawsItsDotAndWordInItsTint_data() {
            return [{ tag: "healthy", tint: AppTheme.healthy }, { tag: "warning", tint: AppTheme.warning },
                    { tag: "secondary text", tint: AppTheme.secondaryText },
                    { tag: "tertiary text", tint: AppTheme.tertiaryText }]
        }
        function test_aPillDrawsItsDotAndWordInItsTint(data) {
            const pill = createTemporaryObject(pillComponent, container, { tint: data.tint })
            verify(sameColor(findChild(pill, "pillDot").color, data.tint))
            verify(sameColor(findChild(pill, "pillWord").color, data.tint), "the word is in the tint")
            verify(sameColor(pill.color, Qt.rgba(data.tint.r, data.tint.g, data.tint.b, 0.12 * data.tint.a)))
            compare(pill.height, 22)
        }

        function test_aDestructiveMenuItemDrawsInTheDestructiveColour() {
            const plain = createTemporaryObject(menuItemComponent, container, { text: "Duplicate" })
            const remove = createTemporaryObject(menuItemComponent, container, { text: "Remove", destructive: true })
            verify(sameColor(findChild(plain, "menuItemTitle").color, AppTheme.primaryText))
            verify(sameColor(findChild(remove, "menuItemTitle").color, AppTheme.error))
            remove.highlighted = true
            plain.highlighted = true
            verify(sameColor(findChild(remove, "menuItemFill").color, AppTheme.error))
            verify(sameColor(findChild(plain, "menuItemFill").color, AppTheme.interactive))
            verify(sameColor(findChild(remove, "menuItemTitle").color, "white"))
        }
    }
}
